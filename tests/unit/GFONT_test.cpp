/*
 * Unit tests for the bitmap font. The fixture replaces loaded pictures with four hand-made 8-bit
 * glyph masks and draws into a 200 by 40 true-colour frame cleared to a marker colour. GetFontID
 * maps a character to a glyph slot. GetTextWidth adds each known glyph's width plus a 5-pixel gap,
 * adds 25 for a space and skips characters with no id. DrawMyFontCenter starts half that width
 * left of x. At depth 8, drawing goes through the library's default font instead. TearDown frees
 * the glyphs with DestroyFont and restores the screen depth.
 */
#include <gtest/gtest.h>

#include <allegro.h>
#include <string.h>

#include <string>

#include "Entry.h"
#include "GFONT.h"
#include "HScreen.h"

namespace {

// Glyph masks built in code: ink (0) over the whole glyph, so a drawn glyph is
// a solid block of the text colour.
class FontTest : public ::testing::Test
{
protected:
    // Drawing target for every test; the colour (1, 2, 3) marks pixels that nothing wrote.
    BITMAP* frame;
    // hscreen.depth selects the drawing path, so SetUp sets it to 32 and TearDown restores it.
    int saved_depth;

    void SetUp() override
    {
        set_color_depth(32);
        saved_depth = hscreen.depth;
        hscreen.depth = 32;
        frame = create_bitmap_ex(32, 200, 40);
        clear_to_color(frame, makecol32(1, 2, 3));
        // Every slot is cleared first, so only the four glyphs below exist.
        for (int i = 0; i < FONT_GLYPHS; i++)
            my_font[i] = NULL;
        // Slots follow GetFontID. The distinct widths make every sum in the width test traceable.
        my_font[0] = Glyph(12, 10);                 // A
        my_font[1] = Glyph(7, 10);                  // B
        my_font[36] = Glyph(3, 10);                 // <
        my_font[37] = Glyph(4, 10);                 // >
    }

    void TearDown() override
    {
        DestroyFont();
        destroy_bitmap(frame);
        hscreen.depth = saved_depth;
    }

    static BITMAP* Glyph(int w, int h)
    {
        // An 8-bit mask: value 0 draws full ink, and 128 blends half way, as the soft-edge test
        // shows.
        BITMAP* g = create_bitmap_ex(8, w, h);
        clear_to_color(g, 0);
        return g;
    }

    int Pixel(int x, int y) { return getpixel(frame, x, y); }
};

TEST_F(FontTest, GlyphIdsAreExactMatchesOfTheTable)
{
    struct { char c; int id; } cases[] = {
        {' ', 40}, {'A', 0}, {'Z', 25}, {'0', 26}, {'9', 35}, {'<', 36}, {'>', 37},
        {'-', 38}, {'.', 39}, {'a', -1}, {'z', -1}, {':', -1}, {',', -1}, {'%', -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.id, GetFontID(c.c)) << "'" << c.c << "'";
}

TEST_F(FontTest, TextWidthCountsGlyphsSpacesAndSkipsUnknownSigns)
{
    // For "< A >": 3 + 5, then 25, then 12 + 5, then 25, then 4 + 5, for 84 in total.
    struct { const char* text; int width; } cases[] = {
        {"", 0},
        {" ", 25},
        {"A", 12 + 5},
        {"  ", 50},
        {"AB", 17 + 12},
        {"A:,B", 17 + 12},
        {"abc", 0},
        {"< A >", 8 + 25 + 17 + 25 + 9},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.width, GetTextWidth(c.text)) << "\"" << c.text << "\"";
}

TEST_F(FontTest, TextIsCentredIncludingTheGapAfterTheLastGlyph)
{
    int colour = makecol32(200, 100, 50);
    // "AB" is 29 wide: pen starts at 100 - 14 = 86; A covers 86..97, B 103..109.
    DrawMyFontCenter(frame, 100, 5, colour, "AB");
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(85, 5));
    EXPECT_EQ(colour, Pixel(86, 5));
    EXPECT_EQ(colour, Pixel(97, 14));
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(98, 5));
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(102, 5));
    EXPECT_EQ(colour, Pixel(103, 5));
    EXPECT_EQ(colour, Pixel(109, 5));
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(110, 5));
    // The glyphs are 10 high, covering rows 5 to 14, so rows 4 and 15 stay clear.
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(86, 4));
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(86, 15));
}

TEST_F(FontTest, UnknownSignsAreSkippedWithoutAdvancing)
{
    int colour = makecol32(0, 250, 0);
    // ':' and ',' have no id, so this drawing must match "AB" pixel for pixel.
    DrawMyFontCenter(frame, 100, 5, colour, "A:,B");
    BITMAP* drawn = create_bitmap_ex(32, 200, 40);
    blit(frame, drawn, 0, 0, 0, 0, 200, 40);
    clear_to_color(frame, makecol32(1, 2, 3));
    DrawMyFontCenter(frame, 100, 5, colour, "AB");
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 200; x++)
            ASSERT_EQ(getpixel(drawn, x, y), Pixel(x, y)) << x << "," << y;
    destroy_bitmap(drawn);
}

TEST_F(FontTest, SoftEdgeBlendsTowardsTheBackground)
{
    // A mask value of 128 instead of 0 blends the colour half way towards the background.
    clear_to_color(my_font[0], 128);
    int colour = makecol32(200, 0, 0);
    clear_to_color(frame, makecol32(0, 0, 0));
    // 'A' plus its gap is 17 wide, so the pen starts at 100 - 8 = 92.
    DrawMyFontCenter(frame, 100, 5, colour, "A");
    // 200 + floor((0 - 200) * 128 / 256) = 100
    EXPECT_EQ(makecol32(100, 0, 0), Pixel(100 - 17 / 2, 5));
}

TEST_F(FontTest, LowerCaseDrawsNothingInTrueColour)
{
    // Lower-case letters have no id, so nothing is drawn.
    DrawMyFontCenter(frame, 100, 5, makecol32(255, 255, 255), "abc def");
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 200; x++)
            ASSERT_EQ(makecol32(1, 2, 3), Pixel(x, y));
}

TEST_F(FontTest, EightBitColourPrintsWithTheDefaultFontUnchanged)
{
    // At depth 8 the text must match textout_centre_ex with the library font, so lower case and %
    // signs print as given, and some ink must appear.
    hscreen.depth = 8;
    BITMAP* drawn = create_bitmap_ex(8, 200, 40);
    BITMAP* expected = create_bitmap_ex(8, 200, 40);
    const char* texts[] = {"abc", "100% %s %d"};
    for (const char* text : texts)
    {
        clear_to_color(drawn, 0);
        clear_to_color(expected, 0);
        DrawMyFontCenter(drawn, 100, 5, 15, text);
        textout_centre_ex(expected, font, text, 100, 5, 15, -1);
        bool inked = false;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 200; x++)
            {
                ASSERT_EQ(getpixel(expected, x, y), getpixel(drawn, x, y)) << text;
                inked |= getpixel(drawn, x, y) == 15;
            }
        EXPECT_TRUE(inked) << text;
    }
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(FontTest, TransDrawsTheSame)
{
    int colour = makecol32(9, 99, 199);
    DrawMyFontCenter_trans(frame, 60, 3, colour, "A B");
    // "A B" is 17 + 25 + 12 = 54 wide: A at 33, B at 33 + 17 + 25.
    EXPECT_EQ(colour, Pixel(33, 3));
    EXPECT_EQ(makecol32(1, 2, 3), Pixel(50, 3));
    EXPECT_EQ(colour, Pixel(75, 3));
}

TEST_F(FontTest, DestroyFontFreesWhatWasLoadedAndIsRepeatable)
{
    // After DestroyFont every slot reads NULL, and a second call on the emptied table must also
    // return.
    DestroyFont();
    for (int i = 0; i < FONT_GLYPHS; i++)
        EXPECT_EQ(nullptr, my_font[i]);
    DestroyFont();
}

TEST_F(FontTest, MissingGlyphFailsNamingItsFile)
{
    // Loading stops at the first glyph file it cannot read, names that file in errch and leaves no
    // glyph in the table.
    DestroyFont();
    errch[0] = '\0';
    // The unit tests run where no glyph picture exists.
    EXPECT_FALSE(LoadFontGFX());
    EXPECT_STREQ("gfx/font/A.BMP", errch);
    for (int i = 0; i < FONT_GLYPHS; i++)
        EXPECT_EQ(nullptr, my_font[i]);
}

}  // namespace
