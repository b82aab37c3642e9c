/*
 * Tests the JPEG reader. load_24BPP_jpg returns the decoded samples as an 8-bit grey or 24-bit
 * red-first bitmap and reports the size through its pointers. load_jpg converts them to the
 * screen's depth, or to the current 24-bit layout when there is no screen, and fills a grey ramp
 * palette. Each test writes its own files with write_jpeg into a fresh temporary directory that
 * TearDown deletes. A failure must return null with a message, seen through captured_messages or,
 * when set, the hjpg_message hook, and load_bitmap must reach the reader for either case of
 * extension.
 */
#include "Hload_JPG.h"
#include "HScreen.h"
#include "jpeg_fixture.h"
#include "library_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using setup::solid;
using setup::write_jpeg;
using setup::MemoryScreen;

class JpegReader : public ::testing::Test
{
protected:
    std::string dir;

    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the template must be a writable array
        // rather than a literal.
        char tmpl[] = "/tmp/tarvo_jpg_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        // Every test starts from 32-bit depth with all colour conversions enabled.
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL);
    }
    void TearDown() override
    {
        // Deletes the directory together with every file the test wrote; a failed removal fails
        // the test.
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string path(const char* name) { return dir + "/" + name; }
};

using setup::captured_messages;

} // namespace

TEST_F(JpegReader, GreyFileDecodesToEightBitLevels)
{
    write_jpeg(path("grey.jpg"), 12, 5, 1, solid(12, 5, { 128 }));
    int w = 0, h = 0;
    // The width and height come back through w and h as well as in the bitmap.
    BITMAP* b = load_24BPP_jpg(path("grey.jpg").c_str(), &w, &h);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(12, w);
    EXPECT_EQ(5, h);
    EXPECT_EQ(8, bitmap_color_depth(b));
    EXPECT_EQ(12, b->w);
    EXPECT_EQ(5, b->h);
    // line[4][11] is the last pixel of the last row; the tolerance of 2 allows for JPEG's lossy
    // coding.
    EXPECT_NEAR(128, b->line[4][11], 2);
    destroy_bitmap(b);
}

TEST_F(JpegReader, ColourFileDecodesRedFirst)
{
    write_jpeg(path("colour.jpg"), 16, 16, 3, solid(16, 16, { 220, 120, 20 }));
    int w = 0, h = 0;
    BITMAP* b = load_24BPP_jpg(path("colour.jpg").c_str(), &w, &h);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(24, bitmap_color_depth(b));
    // Pixel (8, 8) starts at byte 8 * 3 of row 8, three bytes per pixel.
    unsigned char* p = b->line[8] + 8 * 3;
    // Red is the first byte in memory, then green, then blue.
    EXPECT_NEAR(220, p[0], 4);
    EXPECT_NEAR(120, p[1], 4);
    EXPECT_NEAR(20, p[2], 4);
    destroy_bitmap(b);
}

TEST_F(JpegReader, MissingFileIsReportedByName)
{
    std::string name = path("none.jpg");
    // A non-null start value shows that the call itself returned null.
    BITMAP* b = (BITMAP*)1;
    int w, h;
    std::string out = captured_messages([&] { b = load_24BPP_jpg(name.c_str(), &w, &h); });
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ("Error reading file " + name, out);
}

TEST_F(JpegReader, NameIsNeverUsedAsAFormat)
{
    // Printf directives in the name would alter the message if the name were used as a format; the
    // message must show the name literally.
    std::string name = path("%s%n%d.jpg");
    int w, h;
    BITMAP* b = (BITMAP*)1;
    std::string out = captured_messages([&] { b = load_24BPP_jpg(name.c_str(), &w, &h); });
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ("Error reading file " + name, out);
}

// Collects, in order, each message the hook receives.
std::vector<std::string> hooked_messages;

void HookMessage(const char* text)
{
    hooked_messages.push_back(text);
}

// A program that keeps its message boxes in hand gets every message of the
// reader, and the library's box shows none.
TEST_F(JpegReader, MessagesGoToTheProgramsHookWhenItHasOne)
{
    FILE* f = fopen(path("text.jpg").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("this is not a picture at all", f);
    fclose(f);
    hooked_messages.clear();
    // While the hook is set, the reader's messages go to HookMessage instead of the library's box.
    hjpg_message = HookMessage;
    int w, h;
    std::string none = path("none.jpg");
    std::string out = captured_messages([&] {
        EXPECT_EQ(nullptr, load_24BPP_jpg(none.c_str(), &w, &h));
        EXPECT_EQ(nullptr, load_24BPP_jpg(path("text.jpg").c_str(), &w, &h));
    });
    // Cleared again so that later tests use the default message path.
    hjpg_message = NULL;
    // Nothing reaches the captured output while the hook is set.
    EXPECT_EQ("", out);
    ASSERT_EQ(2u, hooked_messages.size());
    EXPECT_EQ("Error reading file " + none, hooked_messages[0]);
    // The second message comes from the decoder rather than from opening the file, and it mentions
    // JPEG.
    EXPECT_NE(std::string::npos, hooked_messages[1].find("JPEG")) << hooked_messages[1];
}

TEST_F(JpegReader, DamagedFilesGiveTheDecodersMessageAndNull)
{
    struct Damaged
    {
        const char* name;
        std::string bytes;
    };
    // Plain text, an empty file and a file that stops inside its header: each one opens but cannot
    // be decoded.
    const Damaged cases[] = {
        { "text.jpg", "this is not a picture at all" },
        { "empty.jpg", "" },
        { "header.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x02", 6) },
    };
    for (const Damaged& c : cases) {
        FILE* f = fopen(path(c.name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        int w, h;
        BITMAP* b = (BITMAP*)1;
        std::string out = captured_messages([&] { b = load_24BPP_jpg(path(c.name).c_str(), &w, &h); });
        EXPECT_EQ(nullptr, b) << c.name;
        EXPECT_FALSE(out.empty()) << c.name;
        // The decoder's own message is expected, not the one for a file that cannot be read.
        EXPECT_EQ(std::string::npos, out.find("Error reading file")) << c.name;
    }
}

TEST_F(JpegReader, WithoutAScreenColourBytesFollowTheCurrentLayout)
{
    write_jpeg(path("colour.jpg"), 8, 8, 3, solid(8, 8, { 230, 128, 10 }));
    setup::ChannelOrderScope order;
    for (bool blueLowest : { false, true }) {
        order.apply(blueLowest);
        // With no palette and no screen the bitmap stays 24-bit, in whichever channel order was
        // just applied.
        BITMAP* b = load_jpg(path("colour.jpg").c_str(), NULL);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(24, bitmap_color_depth(b));
        int p = getpixel(b, 3, 3);
        EXPECT_NEAR(230, getr24(p), 4) << "red shift " << _rgb_r_shift_24;
        EXPECT_NEAR(128, getg24(p), 4) << "red shift " << _rgb_r_shift_24;
        EXPECT_NEAR(10, getb24(p), 4) << "red shift " << _rgb_r_shift_24;
        if (blueLowest) {
            // Byte 9 of row 3 is the first byte of pixel 3, which holds blue in this layout.
            EXPECT_NEAR(10, b->line[3][9], 4) << "blue comes first in memory";
        }
        destroy_bitmap(b);
    }
}

TEST_F(JpegReader, GreyFileGetsTheGreyRampPalette)
{
    write_jpeg(path("grey.jpg"), 4, 4, 1, solid(4, 4, { 77 }));
    PALETTE pal;
    BITMAP* b = load_jpg(path("grey.jpg").c_str(), pal);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8, bitmap_color_depth(b));
    for (int i = 0; i < 256; i++) {
        // Palette entries run from 0 to 63, so grey level i maps to i / 4; for example, 77 gives
        // 19.
        ASSERT_EQ(i / 4, pal[i].r) << i;
        ASSERT_EQ(i / 4, pal[i].g) << i;
        ASSERT_EQ(i / 4, pal[i].b) << i;
    }
    destroy_bitmap(b);
}

TEST_F(JpegReader, GreyShownInTrueColourHasSixtyFourSteps)
{
    std::vector<unsigned char> ramp;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 256; x++)
            ramp.push_back(x);
    write_jpeg(path("ramp.jpg"), 256, 8, 1, ramp);
    int w, h;
    BITMAP* levels = load_24BPP_jpg(path("ramp.jpg").c_str(), &w, &h);
    ASSERT_NE(nullptr, levels);

    for (int depth : { 15, 16, 24, 32 }) {
        MemoryScreen ms(depth);
        BITMAP* b = load_jpg(path("ramp.jpg").c_str(), NULL);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(depth, bitmap_color_depth(b));
        for (int x = 0; x < 256; x++) {
            int g = levels->line[4][x];
            // Grey passes through the 6-bit ramp: level g uses entry g / 4, scaled back with
            // _rgb_scale_6, so only 64 distinct greys appear.
            int c = _rgb_scale_6[g / 4];
            ASSERT_EQ(makecol_depth(depth, c, c, c), getpixel(b, x, 4)) << "depth " << depth << " grey " << g;
        }
        destroy_bitmap(b);
    }
    destroy_bitmap(levels);
}

TEST_F(JpegReader, ColourFileIsConvertedToTheScreenDepth)
{
    write_jpeg(path("colour.jpg"), 8, 8, 3, solid(8, 8, { 230, 128, 10 }));
    for (int depth : { 16, 24, 32 }) {
        MemoryScreen ms(depth);
        BITMAP* b = load_jpg(path("colour.jpg").c_str(), NULL);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(depth, bitmap_color_depth(b));
        int p = getpixel(b, 4, 4);
        // The tolerance of 9 allows for 16-bit's five- and six-bit channels as well as JPEG loss.
        EXPECT_NEAR(230, getr_depth(depth, p), 9) << depth;
        EXPECT_NEAR(128, getg_depth(depth, p), 9) << depth;
        EXPECT_NEAR(10, getb_depth(depth, p), 9) << depth;
        destroy_bitmap(b);
    }
}

TEST_F(JpegReader, EightBitScreenMapsColourThroughTheColourTable)
{
    write_jpeg(path("colour.jpg"), 8, 8, 3, solid(8, 8, { 0, 0, 255 }));
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = 0;
    // Entry 9 is pure blue, entries 0 and 10 mix blue with other channels and the rest are black,
    // so a blue picture must map to 9.
    pal[0] = { 63, 0, 63, 0 };
    pal[9] = { 0, 0, 63, 0 };
    pal[10] = { 63, 63, 63, 0 };
    setup::EightBitColours colours(pal);
    {
        MemoryScreen ms(8);
        BITMAP* b = load_jpg(path("colour.jpg").c_str(), NULL);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(8, bitmap_color_depth(b));
        EXPECT_EQ(9, getpixel(b, 2, 2));
        destroy_bitmap(b);
    }
}

TEST_F(JpegReader, RegisteredForTheExtensionInAnyCase)
{
    // After Install, load_bitmap must reach the reader for both .JPG and .jpg.
    hscreen.Install();
    write_jpeg(path("upper.JPG"), 8, 8, 3, solid(8, 8, { 0, 255, 0 }));
    write_jpeg(path("lower.jpg"), 8, 8, 3, solid(8, 8, { 0, 255, 0 }));
    for (const char* name : { "upper.JPG", "lower.jpg" }) {
        BITMAP* b = load_bitmap(path(name).c_str(), NULL);
        ASSERT_NE(nullptr, b) << name;
        EXPECT_EQ(8, b->w);
        destroy_bitmap(b);
    }
}
