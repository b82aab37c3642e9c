/*
 * Checks how the main, single-player and settings menus answer keys given to HandleKey, and what
 * they leave in the selected row, the AI count, the level range, the player's name and map
 * settings, and the sounds heard. Keys are built by key_of the way Allegro's readkey packs them,
 * so a test can send the same ASCII with a different scancode. The menus read and write the global
 * ini and the screen manager's fade flag, so each fixture saves those first and puts them back
 * afterwards. MenuWithoutData also lends a MenuSounds recorder to the background and reads what
 * was played back through Take.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Entry.h"
#include "GMENU.h"
#include "GMENUSET.h"
#include "GMenuBack.h"
#include "GMenuBackFading.h"
#include "GMenuSingle.h"
#include "GRUN.h"
#include "HScreen.h"
#include "MenuSounds.h"

namespace {

// Packs a key the way readkey returns it: scancode in the high byte, ASCII in the low byte. For
// example, key_of(KEY_ENTER, 13) is KEY_ENTER * 256 + 13, and the failure messages get the
// scancode back with key >> 8.
int key_of(int scancode, int ascii = 0)
{
    return scancode << 8 | ascii;
}

// Main menu.

TEST(GMenuKeys, UpAndDownWrapAroundTheFourRows)
{
    GMenuBack back;
    GMenu menu;
    menu.background = &back;
    EXPECT_EQ(1, menu.selected);

    // Moving returns false, so the menu stays open. Up from row 1 wraps to row 4, and Down from
    // row 4 wraps back to row 1.
    EXPECT_FALSE(menu.HandleKey(key_of(KEY_UP)));
    EXPECT_EQ(4, menu.selected);
    EXPECT_FALSE(menu.HandleKey(key_of(KEY_DOWN)));
    EXPECT_EQ(1, menu.selected);

    const int downs[] = { 2, 3, 4, 1, 2 };
    for (int expected : downs) {
        menu.HandleKey(key_of(KEY_DOWN));
        EXPECT_EQ(expected, menu.selected);
    }
    const int ups[] = { 1, 4, 3, 2, 1 };
    for (int expected : ups) {
        menu.HandleKey(key_of(KEY_UP));
        EXPECT_EQ(expected, menu.selected);
    }
    // Cleared before the menu goes out of scope, so the menu is left with no pointer to this
    // test's local background.
    menu.background = NULL;
}

TEST(GMenuKeys, EnterOnExitLeavesAndOtherKeysDoNothing)
{
    GMenuBack back;
    GMenu menu;
    menu.background = &back;
    // Keypad Enter carries the same ASCII 13 as Enter but a different scancode. Its place in this
    // list shows that the menu goes by the scancode.
    const int ignored[] = {
        key_of(KEY_ESC, 27), key_of(KEY_SPACE, ' '), key_of(KEY_A, 'a'),
        key_of(KEY_ENTER_PAD, 13), key_of(KEY_LEFT), key_of(KEY_RIGHT),
    };
    // Checked on every row, so none of these keys does anything on any of the four rows.
    for (int row = 1; row <= 4; row++) {
        menu.selected = row;
        for (int key : ignored) {
            EXPECT_FALSE(menu.HandleKey(key));
            EXPECT_EQ(row, menu.selected);
        }
    }
    menu.selected = 4;
    // Only Enter on row 4 returns true, which tells the caller to leave the menu.
    EXPECT_TRUE(menu.HandleKey(key_of(KEY_ENTER, 13)));
    EXPECT_EQ(4, menu.selected);
    menu.background = NULL;
}

TEST(GMenuKeys, RowColourMarksOnlyTheSelectedRow)
{
    // makecol depends on the current colour depth, so the depth is fixed before the expected
    // colours are built.
    set_color_depth(32);
    GMenu menu;
    menu.selected = 3;
    EXPECT_EQ(makecol(255, 255, 255), menu.Col(3));
    EXPECT_EQ(makecol(128, 128, 128), menu.Col(1));
    EXPECT_EQ(makecol(128, 128, 128), menu.Col(4));
}

TEST(GMenuKeys, LoadChoosesTheFadingBackgroundByTheSetting)
{
    // ini is global, so it is copied here and restored at the end. Any nonzero menufading, 1 or 2,
    // must give the fading background.
    IniData saved = ini;
    const struct { int menufading; bool fading; } cases[] = { { 0, false }, { 1, true }, { 2, true } };
    for (const auto& c : cases) {
        ini.menufading = c.menufading;
        GMenu menu;
        // No menu picture exists here, so LoadGFX fails. It must still leave a background in
        // place, and the next line checks that.
        EXPECT_FALSE(menu.LoadGFX(NULL)) << "no menu picture in the test directory";
        ASSERT_NE(nullptr, menu.background);
        EXPECT_EQ(c.fading, dynamic_cast<GMenuBackFading*>(menu.background) != nullptr);
        menu.Destroy(NULL);
        EXPECT_EQ(nullptr, menu.background);
        // A second Destroy with the background already null must go through quietly.
        menu.Destroy(NULL);
    }
    ini = saved;
}

// Runs a test in an empty working directory with fades off, so that a demo
// or match finds no pictures and returns at once instead of playing.
class MenuWithoutData : public ::testing::Test
{
protected:
    // mkdtemp template. It is rewritten in place with the unique name and later handed to rmdir.
    char dir[64];
    // Working directory to return to in TearDown, before the temporary one is removed.
    char oldcwd[1024];
    bool saved_fades = false;
    IniData saved_ini;
    // Records what is played. It is lent to back in SetUp and taken back in TearDown.
    MenuSounds sounds;
    GMenuBack back;
    // Created only after the chdir, so every file lookup of the run happens in the empty
    // directory.
    std::unique_ptr<GRun> run;

    void SetUp() override
    {
        saved_ini = ini;
        saved_fades = hscreen.fadeEnabled;
        hscreen.fadeEnabled = false;
        snprintf(dir, sizeof(dir), "/tmp/menutestXXXXXX");
        ASSERT_TRUE(mkdtemp(dir) != NULL);
        ASSERT_TRUE(getcwd(oldcwd, sizeof(oldcwd)) != NULL);
        // The directory must be current before any loader runs, or real game data could be found
        // and a demo or match would actually play.
        ASSERT_EQ(0, chdir(dir));
        run.reset(new GRun());
        run->mapnum = 1;
        run->daynight = 1;
        // From here on, every sound played through back goes into the recorder, and Take returns
        // it.
        sounds.Lend(back);
        // The loaders name the missing pictures on standard output.
        fflush(stdout);
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        // Flushed so that nothing still buffered from the test escapes the capture.
        // GetCapturedStdout must be called to end the capture, and its text is thrown away.
        fflush(stdout);
        ::testing::internal::GetCapturedStdout();
        MenuSounds::Forget(back);
        run.reset();
        ASSERT_EQ(0, chdir(oldcwd));
        // rmdir works only on an empty directory, which this one still is, because the failed
        // loaders write no files.
        rmdir(dir);
        hscreen.fadeEnabled = saved_fades;
        ini = saved_ini;
    }
};

TEST_F(MenuWithoutData, MainMenuClicksOnlyForUpAndDown)
{
    // Up and Down change the row and are heard as "-click +click". Every other key, Enter on the
    // Exit row included, changes nothing and plays nothing.
    const struct { int row; int key; int selected; const char* heard; } cases[] = {
        { 1, key_of(KEY_UP), 4, "-click +click" },
        { 4, key_of(KEY_DOWN), 1, "-click +click" },
        { 2, key_of(KEY_DOWN), 3, "-click +click" },
        { 2, key_of(KEY_ESC, 27), 2, "" },
        { 3, key_of(KEY_SPACE, ' '), 3, "" },
        { 3, key_of(KEY_A, 'a'), 3, "" },
        { 1, key_of(KEY_ENTER_PAD, 13), 1, "" },
        { 1, key_of(KEY_LEFT), 1, "" },
        { 4, key_of(KEY_RIGHT), 4, "" },
        { 4, key_of(KEY_ENTER, 13), 4, "" },
    };
    GMenu menu;
    menu.background = &back;
    menu.run = run.get();
    for (const auto& c : cases) {
        menu.selected = c.row;
        menu.HandleKey(c.key);
        EXPECT_EQ(c.selected, menu.selected) << "row " << c.row << " key " << (c.key >> 8);
        EXPECT_EQ(c.heard, sounds.Take()) << "row " << c.row << " key " << (c.key >> 8);
    }
    menu.background = NULL;
}

// Row 2 is the demo. run->killme is set to true first, so the test can see that it is the same
// after the demo as before.
TEST_F(MenuWithoutData, DemoClicksStopsTheLoopForItsRunAndStartsItAgain)
{
    GMenu menu;
    menu.background = &back;
    menu.run = run.get();
    menu.selected = 2;
    run->killme = true;
    EXPECT_FALSE(menu.HandleKey(key_of(KEY_ENTER, 13)));
    // In order: the click, the loop stopping around the attempted demo, and the loop starting
    // again afterwards.
    EXPECT_EQ("-click +click -loop -click -screen +loop~", sounds.Take());
    EXPECT_EQ(2, menu.selected);
    EXPECT_TRUE(run->killme);
    menu.background = NULL;
}

// The two match rows of the single-player menu: the flag, the soldier count
// and the sounds around the match (here one that cannot be prepared).
TEST_F(MenuWithoutData, SingleMatchRowsSetTheFlagAndCountAndRestartTheLoop)
{
    // soldiers is the AI count plus the player. For example, count 5 with 2 Right presses gives 7
    // + 1 = 8, and count 17 with 3 presses stops at 19, giving 20. Row 2 sets killme and row 3
    // clears it.
    const struct { int row; int aicount; int rights; bool killme; int soldiers; } cases[] = {
        { 2, 5, 0, true, 6 },
        { 3, 5, 0, false, 6 },
        { 2, 0, 0, true, 1 },
        { 3, 19, 0, false, 20 },
        { 2, 5, 2, true, 8 },
        { 3, 17, 3, false, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " count " << c.aicount << " rights " << c.rights);
        ini.aicount = c.aicount;
        // Starts from the opposite value, so the check below proves the row wrote killme.
        run->killme = !c.killme;
        run->soldcount = 0;
        // Any value but -1, so the match rows must be the ones that mark soldier 0 as the player
        // with -1.
        run->soldiers[0].ailevel = 2;
        GMenuSingle menu;
        menu.background = &back;
        menu.run = run.get();
        for (int i = 0; i < c.rights; i++)
            menu.HandleKey(key_of(KEY_RIGHT));
        // Throws away the clicks from the Right presses, so only the sounds around the match are
        // compared.
        sounds.Take();
        menu.selected = c.row;
        EXPECT_FALSE(menu.HandleKey(key_of(KEY_ENTER, 13)));
        EXPECT_EQ(c.killme, run->killme);
        EXPECT_EQ(c.soldiers, run->soldcount);
        EXPECT_EQ(-1, run->soldiers[0].ailevel) << "soldier 0 is the player's";
        EXPECT_EQ(c.row, menu.selected);
        EXPECT_EQ("-screen +screen -loop -click -screen +loop~ -screen +screen", sounds.Take());
    }
}

TEST_F(MenuWithoutData, SingleMenuClicksForEveryKeyThatChangesARow)
{
    // Row 0 is the count and row 1 the level range, so only there do Left and Right click. Enter
    // on rows 0, 1 and 4 is silent, and the match rows 2 and 3 are left out because they start a
    // match.
    const struct { int row; int key; const char* heard; } cases[] = {
        { 0, key_of(KEY_UP), "-click +click" },
        { 4, key_of(KEY_DOWN), "-click +click" },
        { 0, key_of(KEY_LEFT), "-click +click" },
        { 0, key_of(KEY_RIGHT), "-click +click" },
        { 1, key_of(KEY_LEFT), "-click +click" },
        { 1, key_of(KEY_RIGHT), "-click +click" },
        { 2, key_of(KEY_LEFT), "" },
        { 3, key_of(KEY_RIGHT), "" },
        { 4, key_of(KEY_LEFT), "" },
        { 0, key_of(KEY_ENTER, 13), "" },
        { 1, key_of(KEY_ENTER, 13), "" },
        { 4, key_of(KEY_ENTER, 13), "" },
        { 2, key_of(KEY_ESC, 27), "" },
        { 2, key_of(KEY_ENTER_PAD, 13), "" },
    };
    // The lowest level state, so Left on row 1 has nothing to lower.
    ini.levelmin = 0;
    ini.levelmax = 0;
    for (const auto& c : cases) {
        GMenuSingle menu;
        menu.background = &back;
        menu.run = run.get();
        menu.selected = c.row;
        menu.HandleKey(c.key);
        EXPECT_EQ(c.heard, sounds.Take()) << "row " << c.row << " key " << (c.key >> 8);
    }
    // At the ends the keys still click though nothing changes.
    GMenuSingle menu;
    menu.background = &back;
    // Count already at its lowest. Together with levelmin and levelmax at 0, both Left presses
    // below are at the end of their range.
    menu.aicount = 0;
    menu.HandleKey(key_of(KEY_LEFT));
    menu.selected = 1;
    menu.HandleKey(key_of(KEY_LEFT));
    EXPECT_EQ(0, menu.aicount);
    EXPECT_EQ("-click +click -click +click", sounds.Take());
}

// Single-player menu.

class GMenuSingleKeys : public ::testing::Test
{
protected:
    // Copy of the global ini, restored in TearDown.
    IniData saved;
    GMenuBack back;

    void SetUp() override
    {
        saved = ini;
        // The menu takes its count from here when it is built, so every test starts at 5 and the
        // level range at its first state.
        ini.aicount = 5;
        ini.levelmin = 0;
        ini.levelmax = 0;
    }
    void TearDown() override { ini = saved; }

    void Attach(GMenuSingle& menu) { menu.background = &back; }
};

TEST_F(GMenuSingleKeys, CountIsTakenFromAndWrittenBackToTheSettings)
{
    {
        GMenuSingle menu;
        EXPECT_EQ(5, menu.aicount);
        EXPECT_EQ(0, menu.selected);
        Attach(menu);
        menu.HandleKey(key_of(KEY_RIGHT));
        menu.HandleKey(key_of(KEY_RIGHT));
        // The two presses raised the menu's own count to 7. The settings see it only after the
        // block ends and the menu is destroyed.
        EXPECT_EQ(5, ini.aicount) << "written back only when the menu goes";
    }
    EXPECT_EQ(7, ini.aicount);
}

TEST_F(GMenuSingleKeys, CountStaysWithinZeroAndNineteen)
{
    // The count is clamped to 0..19: one step from 10 moves it, and a step past either end leaves
    // it where it was.
    const struct { int start; int key; int expected; } cases[] = {
        { 0, KEY_LEFT, 0 }, { 1, KEY_LEFT, 0 }, { 19, KEY_RIGHT, 19 },
        { 18, KEY_RIGHT, 19 }, { 10, KEY_RIGHT, 11 }, { 10, KEY_LEFT, 9 },
    };
    for (const auto& c : cases) {
        GMenuSingle menu;
        Attach(menu);
        menu.aicount = c.start;
        EXPECT_FALSE(menu.HandleKey(key_of(c.key)));
        EXPECT_EQ(c.expected, menu.aicount) << "from " << c.start;
    }
}

TEST_F(GMenuSingleKeys, LevelRangeWalksItsLineOfSevenStatesBothWays)
{
    // levelmin, levelmax as stored: shown one higher.
    const int line[7][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } };
    GMenuSingle menu;
    Attach(menu);
    menu.selected = 1;
    // Right first raises levelmax from 0 to 3, then raises levelmin up to it, one step per press.
    for (int i = 1; i < 7; i++) {
        menu.HandleKey(key_of(KEY_RIGHT));
        EXPECT_EQ(line[i][0], ini.levelmin) << "right step " << i;
        EXPECT_EQ(line[i][1], ini.levelmax) << "right step " << i;
    }
    // Right past the last state changes nothing. Likewise Left past the first state, below.
    menu.HandleKey(key_of(KEY_RIGHT));
    EXPECT_EQ(3, ini.levelmin);
    EXPECT_EQ(3, ini.levelmax);
    for (int i = 5; i >= 0; i--) {
        menu.HandleKey(key_of(KEY_LEFT));
        EXPECT_EQ(line[i][0], ini.levelmin) << "left to state " << i;
        EXPECT_EQ(line[i][1], ini.levelmax) << "left to state " << i;
    }
    menu.HandleKey(key_of(KEY_LEFT));
    EXPECT_EQ(0, ini.levelmin);
    EXPECT_EQ(0, ini.levelmax);
    // Walking the level range never touches the AI count.
    EXPECT_EQ(5, menu.aicount);
}

TEST_F(GMenuSingleKeys, RowsWrapAndOnlyBackLeaves)
{
    GMenuSingle menu;
    Attach(menu);
    menu.HandleKey(key_of(KEY_UP));
    EXPECT_EQ(4, menu.selected);
    menu.HandleKey(key_of(KEY_DOWN));
    EXPECT_EQ(0, menu.selected);

    for (int row = 0; row <= 1; row++) {
        menu.selected = row;
        // Enter on the count and level rows returns false. Enter on rows 2 and 3 is left out,
        // because it would start a match.
        EXPECT_FALSE(menu.HandleKey(key_of(KEY_ENTER, 13)));
    }
    for (int row = 2; row <= 4; row++) {
        menu.selected = row;
        EXPECT_FALSE(menu.HandleKey(key_of(KEY_LEFT)));
        EXPECT_FALSE(menu.HandleKey(key_of(KEY_RIGHT)));
        EXPECT_EQ(row, menu.selected);
    }
    EXPECT_EQ(5, menu.aicount);
    EXPECT_EQ(0, ini.levelmin);
    EXPECT_EQ(0, ini.levelmax);

    menu.selected = 4;
    EXPECT_TRUE(menu.HandleKey(key_of(KEY_ENTER, 13)));
    // Keypad Enter on the Back row does not leave. Only the main Enter scancode does.
    EXPECT_FALSE(menu.HandleKey(key_of(KEY_ENTER_PAD, 13)));
}

// Settings menu.

class GMenuSetKeys : public ::testing::Test
{
protected:
    GRun run;
    GMenuBack back;
    GMenuSet menu;

    void SetUp() override
    {
        // A known name, character, map and day setting, so any unwanted change shows up in the
        // checks.
        strcpy(run.soldiers[0].name, "PLAYER");
        run.soldiers[0].character = 0;
        run.mapnum = 1;
        run.mapcount = 3;
        run.daynight = 1;
        menu.run = &run;
        menu.background = &back;
    }

    void Type(const char* text)
    {
        // Each character is sent with the KEY_A scancode, so name editing goes by the ASCII byte
        // alone. The cast keeps a byte above 127 positive instead of sign-extended.
        for (const char* p = text; *p; p++)
            menu.HandleKey(key_of(KEY_A, (unsigned char)*p));
    }

    const char* Name() { return run.soldiers[0].name; }
};

TEST_F(GMenuSetKeys, TypingRaisesLowerCaseAndRefusesOtherSigns)
{
    run.soldiers[0].name[0] = 0;
    Type("abc");
    EXPECT_STREQ("ABC", Name());
    // Space, punctuation other than the accepted signs, a byte above 127 and tab are all refused,
    // and the name stays "ABC".
    Type(" !,\xe9\t");
    EXPECT_STREQ("ABC", Name());
    // Upper-case letters, digits and < > - . are accepted as typed.
    Type("Z09<>-.");
    EXPECT_STREQ("ABCZ09<>-.", Name());
    // A key with no scancode and no ASCII leaves the name alone.
    menu.HandleKey(0);
    EXPECT_STREQ("ABCZ09<>-.", Name());
}

TEST_F(GMenuSetKeys, TypingEditsTheNameOnEveryRow)
{
    for (int row = 0; row <= 4; row++) {
        menu.selected = row;
        Type("x");
    }
    // The name is edited whatever row is selected, so each of the five rows appends one X.
    EXPECT_STREQ("PLAYERXXXXX", Name());
}

TEST_F(GMenuSetKeys, NameHoldsAtMostFiftyCharacters)
{
    run.soldiers[0].name[0] = 0;
    for (int i = 0; i < 60; i++)
        Type("q");
    // Sixty presses are capped at fifty characters, and the ten extra presses are dropped.
    EXPECT_EQ(50u, strlen(Name()));
    menu.HandleKey(key_of(KEY_BACKSPACE, 8));
    EXPECT_EQ(49u, strlen(Name()));
    Type("r");
    // After one Backspace there is room for exactly one more character, and it lands at index 49.
    EXPECT_EQ('R', Name()[49]);
    EXPECT_EQ(50u, strlen(Name()));
}

TEST_F(GMenuSetKeys, BackspaceAndDeleteRemoveTheLastCharacterUntilEmpty)
{
    strcpy(run.soldiers[0].name, "AB");
    menu.HandleKey(key_of(KEY_DEL, 127));
    EXPECT_STREQ("A", Name());
    menu.HandleKey(key_of(KEY_BACKSPACE, 8));
    EXPECT_STREQ("", Name());
    // Deleting from an empty name changes nothing and does not leave the menu.
    EXPECT_FALSE(menu.HandleKey(key_of(KEY_BACKSPACE, 8)));
    EXPECT_STREQ("", Name());
}

TEST_F(GMenuSetKeys, CharacterWrapsBothWays)
{
    menu.selected = 1;
    // Row 1 picks the character from 0..2, wrapping: Left from 0 gives 2, and Right from 2 gives
    // 0.
    const struct { int start; int key; int expected; } cases[] = {
        { 0, KEY_LEFT, 2 }, { 2, KEY_RIGHT, 0 }, { 1, KEY_LEFT, 0 }, { 1, KEY_RIGHT, 2 },
    };
    for (const auto& c : cases) {
        run.soldiers[0].character = c.start;
        menu.HandleKey(key_of(c.key));
        EXPECT_EQ(c.expected, run.soldiers[0].character) << "from " << c.start;
    }
}

TEST_F(GMenuSetKeys, MapStaysBetweenOneAndTheMapCount)
{
    menu.selected = 2;
    // Row 2 keeps the map in 1..mapcount, clamped rather than wrapped, so it stays in 1..3 here.
    const struct { int start; int key; int expected; } cases[] = {
        { 1, KEY_LEFT, 1 }, { 3, KEY_RIGHT, 3 }, { 2, KEY_RIGHT, 3 }, { 2, KEY_LEFT, 1 },
    };
    for (const auto& c : cases) {
        run.mapnum = c.start;
        menu.HandleKey(key_of(c.key));
        EXPECT_EQ(c.expected, run.mapnum) << "from " << c.start;
    }
}

TEST_F(GMenuSetKeys, LeftIsDayAndRightIsNight)
{
    menu.selected = 3;
    // Row 3: Left always sets 1 and Right always sets 2, whatever the value was.
    const struct { int start; int key; int expected; } cases[] = {
        { 1, KEY_LEFT, 1 }, { 1, KEY_RIGHT, 2 }, { 2, KEY_RIGHT, 2 }, { 2, KEY_LEFT, 1 },
    };
    for (const auto& c : cases) {
        run.daynight = c.start;
        menu.HandleKey(key_of(c.key));
        EXPECT_EQ(c.expected, run.daynight);
    }
}

TEST_F(GMenuSetKeys, RowsWrapAndOnlyEnterOnBackLeaves)
{
    menu.HandleKey(key_of(KEY_UP));
    EXPECT_EQ(4, menu.selected);
    menu.HandleKey(key_of(KEY_DOWN));
    EXPECT_EQ(0, menu.selected);

    for (int row = 0; row <= 3; row++) {
        menu.selected = row;
        EXPECT_FALSE(menu.HandleKey(key_of(KEY_ENTER, 13)));
    }
    // Row 0 is the name and row 4 is Back. Left and Right on these rows must change no setting.
    for (int row : { 0, 4 }) {
        menu.selected = row;
        menu.HandleKey(key_of(KEY_LEFT));
        menu.HandleKey(key_of(KEY_RIGHT));
    }
    EXPECT_STREQ("PLAYER", Name());
    EXPECT_EQ(0, run.soldiers[0].character);
    EXPECT_EQ(1, run.mapnum);
    EXPECT_EQ(1, run.daynight);

    menu.selected = 4;
    EXPECT_TRUE(menu.HandleKey(key_of(KEY_ENTER, 13)));
}

} // namespace
