#include "GMenuLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Entry.h"

namespace {

int key_of(int scancode, char ascii)
{
    return scancode << 8 | (unsigned char)ascii;
}

// A menu that types a frame's keys while it draws that frame and notes which
// keys it was handed; the key whose character is 'q' leaves. Past its script
// it types 'q' every frame, so a loop that lost a key still ends.
struct ScriptedMenu
{
    std::vector<std::string> typed;   // the characters typed during frame i
    std::string handled;
    int frames = 0;

    void Draw()
    {
        std::string keys = frames < (int)typed.size() ? typed[frames] : "q";
        for (char c : keys)
            simulate_keypress(key_of(c == 'q' ? KEY_Q : KEY_A, c));
        frames++;
    }

    bool HandleKey(int key)
    {
        handled += (char)(key & 0xff);
        return (key & 0xff) == 'q';
    }

    bool ProcessKeys() { return ReadMenuKey(*this); }
};

struct LoopCase
{
    const char* name;
    std::vector<std::string> typed;
    const char* handled;
    int frames;
    const char* left_in_buffer;
};

void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuLoopTest : public ::testing::TestWithParam<LoopCase>
{
protected:
    void SetUp() override { install_int(timer_procedure, 10); }
    void TearDown() override
    {
        remove_int(timer_procedure);
        clear_keybuf();
    }
};

TEST_P(MenuLoopTest, HandlesTheFirstKeyOfEachFrameAndLeavesOnTheLeavingKey)
{
    const LoopCase& c = GetParam();
    // Typed before the menu opens: never seen by it.
    simulate_keypress(key_of(KEY_B, 'b'));

    ScriptedMenu menu;
    menu.typed = c.typed;
    RunMenuLoop(menu, &ScriptedMenu::ProcessKeys);

    EXPECT_EQ(c.handled, menu.handled);
    EXPECT_EQ(c.frames, menu.frames);
    std::string left;
    while (keypressed())
        left += (char)(readkey() & 0xff);
    EXPECT_EQ(c.left_in_buffer, left);
}

const LoopCase loopCases[] = {
    { "LeavesInTheFirstFrame", { "q" }, "q", 1, "" },
    { "FramesWithoutKeysGoOn", { "", "", "q" }, "q", 3, "" },
    { "KeysAfterTheFirstOfAFrameAreDropped", { "xyz", "q" }, "xq", 2, "" },
    { "KeysAfterTheLeavingKeyStayInTheBuffer", { "a", "qcd" }, "aq", 2, "cd" },
};

INSTANTIATE_TEST_SUITE_P(Frames, MenuLoopTest, ::testing::ValuesIn(loopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
