/*
 * Tests the check that vouches for a datafile before Allegro's load_datafile reads it
 * (DatafileIsWhole), and the loader that takes the first whole copy out of several places
 * (LoadWholeDatafile). Each test runs inside a fresh scratch directory made by the fixture, so
 * every relative file name lands there and is removed afterwards. A test builds a list of
 * DatObject entries, writes them with WriteDatafile, and then either asks the check and loads what
 * it accepts, or damages the bytes (cuts, flipped bits, headers that lie) and expects a refusal.
 * Tests that depend on the colour depth set it through setup::ColourDepthScope, and the library
 * converts pictures and fonts into that depth as it loads.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "DatCheck.h"
#include "GRUN.h"
#include "datafile_fixture.h"
#include "library_setup.h"

namespace {

// A scratch working directory for the datafiles of one test.
class DatCheckTest : public testing::Test
{
protected:
    // Any ASSERT that fails here ends the test before its body runs, so no test ever writes its
    // files into the directory the runner started in.
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/datcheck_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        // The old directory is saved before the chdir so that TearDown can return to it; a path
        // longer than 1023 bytes makes getcwd return null and fails the test.
        ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
        ASSERT_EQ(0, chdir(dir.c_str()));
    }

    void TearDown() override
    {
        // The process leaves the scratch directory before it is removed, so it never stays inside
        // a deleted directory.
        EXPECT_EQ(0, chdir(old_cwd));
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    // The path mkdtemp produced, under /tmp; it is put inside single quotes in the rm command.
    std::string dir;
    char old_cwd[1024];
};

// A font of two ranges of these depths: 1 and 255 are mono, 0 is an old
// file's 8 bits, the rest are colour glyphs of that many bits.
FontShape font_of_depths(int depth, int second_depth)
{
    // Only the two range depths are set; every other field keeps FontShape's default.
    FontShape s;
    s.depth = depth;
    s.second_depth = second_depth;
    return s;
}

// The bits field sets the depth the RLE sprite is stored in; its other header fields keep
// RleShape's defaults.
RleShape rle(int bits)
{
    RleShape s;
    s.bits = bits;
    return s;
}

// The pointer to member overwrites one header field after the defaults are set, so the header no
// longer matches its lines; for example rle_lying(16, &RleShape::w, 4) declares a width of 4.
RleShape rle_lying(int bits, int RleShape::*field, int value)
{
    RleShape s = rle(bits);
    s.*field = value;
    return s;
}

// One object of every kind the check follows, and objects kept as bytes.
std::vector<DatObject> every_kind()
{
    // WholeDatafilePassesAndLoads indexes these 20 objects by position (two samples at 0 and 1,
    // fonts at 2 to 7, the nested file at 9, MIDI at 17, palette at 18, patch at 19, the
    // terminator at 20), so reordering or inserting entries breaks those checks.
    return {
        { DAT_SAMPLE, SampleBody(8, 16), "CLICK" },
        { DAT_SAMPLE, SampleBody(-16, 5), "" },
        { DAT_FONT, FontBody(), "NAMES" },
        { DAT_FONT, FontBody(font_of_depths(8, 0)), "" },
        { DAT_FONT, FontBody(font_of_depths(255, 1)), "" },
        { DAT_FONT, FontBody(font_of_depths(15, 16)), "" },
        { DAT_FONT, FontBody(font_of_depths(24, 32)), "" },
        { DAT_FONT, FontBody(font_of_depths(32, 8)), "" },
        { DAT_DATA, Bytes(10, 7), "" },
        { DAT_FILE, NestedBody({ { DAT_SAMPLE, SampleBody(8, 4), "" } }), "INNER" },
        { DAT_BITMAP, PictureBody(8), "PICTURE" },
        { DAT_BITMAP, PictureBody(-32, 2, 2), "" },
        { DAT_RLE_SPRITE, RleBody(rle(8)), "SPRITE" },
        { DAT_RLE_SPRITE, RleBody(rle(16)), "" },
        { DAT_RLE_SPRITE, RleBody(rle(24)), "" },
        { DAT_C_SPRITE, PictureBody(15, 3, 2), "" },
        { DAT_XC_SPRITE, PictureBody(32, 2, 3), "" },
        { DAT_MIDI, MidiBody(), "TUNE" },
        { DAT_PALETTE, Bytes(1024, 21), "COLOURS" },
        { DAT_PATCH, Bytes(40, 3), "" },
    };
}

// Every depth the library can be set to; each picture and font test loads under all five of them.
const int colour_depths[] = { 8, 15, 16, 24, 32 };
// The stored depths the pictures are written in; -32 is the 32-bit form with alpha that
// PicturesLoadTheirOwnPixels reads channel by channel.
const int picture_depths[] = { 8, 15, 16, 24, 32, -32 };

// The plain form and both packed forms, which the cut test runs over.
const DatPacking packings[] = { DAT_PLAIN, DAT_PACKED_FILE, DAT_PACKED_OBJECTS };

TEST_F(DatCheckTest, WholeDatafilePassesAndLoads)
{
    WriteDatafile("whole.dat", every_kind());
    EXPECT_TRUE(DatafileIsWhole("whole.dat"));
    DATAFILE* d = load_datafile("whole.dat");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(DAT_SAMPLE, d[1].type);
    // The second sample is declared 5 long by SampleBody(-16, 5).
    EXPECT_EQ(5, (int)((SAMPLE*)d[1].dat)->len);
    // Objects 2 to 7 are the six fonts, and every one of them is 3 pixels tall.
    for (int i = 2; i < 8; i++)
    {
        EXPECT_EQ(DAT_FONT, d[i].type);
        EXPECT_EQ(3, text_height((FONT*)d[i].dat));
    }
    // Object 4 has depths 255 and 1, both mono; object 5 has 15 and 16, both colour.
    EXPECT_TRUE(is_mono_font((FONT*)d[4].dat));
    EXPECT_TRUE(is_color_font((FONT*)d[5].dat));
    EXPECT_EQ(DAT_FILE, d[9].type);
    EXPECT_EQ(DAT_MIDI, d[17].type);
    // The MIDI body's first track is 12 bytes long and its second is empty.
    EXPECT_EQ(96, ((MIDI*)d[17].dat)->divisions);
    EXPECT_EQ(12, ((MIDI*)d[17].dat)->track[0].len);
    EXPECT_EQ(0, ((MIDI*)d[17].dat)->track[1].len);
    EXPECT_EQ(1024, (int)d[18].size);
    EXPECT_EQ(40, (int)d[19].size);
    // The library ends the array with a DAT_END entry after the 20 objects.
    EXPECT_EQ(DAT_END, d[20].type);
    unload_datafile(d);
}

// Bitmaps, RLE and compiled sprites of every depth they are stored in, loaded
// in every colour depth (the library converts them as it loads).
TEST_F(DatCheckTest, PicturesOfEveryDepthPassAndLoadInEveryColourDepth)
{
    // That makes 30 combinations; SCOPED_TRACE labels each failure with the pair that produced it.
    for (int depth : colour_depths)
        for (int bits : picture_depths)
        {
            SCOPED_TRACE(testing::Message() << bits << "-bit pictures in " << depth << " bits");
            setup::ColourDepthScope current(depth);
            WriteDatafile("pictures.dat", {
                { DAT_BITMAP, PictureBody(bits), "" },
                { DAT_RLE_SPRITE, RleBody(rle(bits)), "" },
                { DAT_C_SPRITE, PictureBody(bits), "" },
                { DAT_XC_SPRITE, PictureBody(bits), "" },
            });
            EXPECT_TRUE(DatafileIsWhole("pictures.dat"));
            DATAFILE* d = load_datafile("pictures.dat");
            ASSERT_NE(nullptr, d);
            // The bitmap comes out in the current depth whatever depth it was stored in, with the
            // default 5 by 3 size.
            BITMAP* b = (BITMAP*)d[0].dat;
            EXPECT_EQ(depth, bitmap_color_depth(b));
            EXPECT_EQ(5, b->w);
            EXPECT_EQ(3, b->h);
            BITMAP* target = create_bitmap(5, 3);
            // Objects 1 to 3 are the RLE, compiled and mode-X compiled sprites; all three are cast
            // to RLE_SPRITE and drawn with draw_rle_sprite, so each must load with that layout and
            // the 5 by 3 size.
            for (int i = 1; i < 4; i++)
            {
                RLE_SPRITE* sprite = (RLE_SPRITE*)d[i].dat;
                EXPECT_EQ(5, sprite->w);
                EXPECT_EQ(3, sprite->h);
                draw_rle_sprite(target, sprite, 0, 0);
            }
            destroy_bitmap(target);
            unload_datafile(d);
        }
}

// The pixels land where the file has them: the last of an 8-bit bitmap and
// of an 8-bit RLE sprite, and every channel of a 32-bit one with alpha.
TEST_F(DatCheckTest, PicturesLoadTheirOwnPixels)
{
    setup::ColourDepthScope keep(8);
    WriteDatafile("eight.dat", { { DAT_BITMAP, PictureBody(8), "" }, { DAT_RLE_SPRITE, RleBody(rle(8)), "" } });
    ASSERT_TRUE(DatafileIsWhole("eight.dat"));
    DATAFILE* d = load_datafile("eight.dat");
    ASSERT_NE(nullptr, d);
    // Pixel bytes run row by row, so (4,2) of a 5-wide bitmap is byte 2*5+4 = 14.
    EXPECT_EQ(PixelByte(14), getpixel((BITMAP*)d[0].dat, 4, 2));
    BITMAP* target = create_bitmap(5, 3);
    // Filling with 200 makes the pixels the sprite skips keep 200, so skipped and drawn pixels can
    // be told apart.
    clear_to_color(target, 200);
    draw_rle_sprite(target, (RLE_SPRITE*)d[1].dat, 0, 0);
    // An RLE sprite holds only the pixels it draws, so its bytes are numbered over drawn pixels:
    // byte 0 lands at (1,0) and byte 9 at (3,2).
    EXPECT_EQ(200, getpixel(target, 0, 0)) << "skipped";
    EXPECT_EQ(PixelByte(0), getpixel(target, 1, 0));
    EXPECT_EQ(PixelByte(9), getpixel(target, 3, 2)) << "the last pixel";
    EXPECT_EQ(200, getpixel(target, 4, 2)) << "skipped at the end of the last line";
    destroy_bitmap(target);
    unload_datafile(d);

    // The depth is set to 32 inside the scope so that the -32 bitmap keeps its alpha channel as it
    // loads.
    set_color_depth(32);
    WriteDatafile("alpha.dat", { { DAT_BITMAP, PictureBody(-32), "" } });
    ASSERT_TRUE(DatafileIsWhole("alpha.dat"));
    d = load_datafile("alpha.dat");
    ASSERT_NE(nullptr, d);
    // The last pixel is index 14 with four bytes each, so its channels are bytes 14*4 = 56 to 59,
    // read as red, green, blue and alpha.
    int last = getpixel((BITMAP*)d[0].dat, 4, 2);
    EXPECT_EQ(PixelByte(56), getr32(last));
    EXPECT_EQ(PixelByte(57), getg32(last));
    EXPECT_EQ(PixelByte(58), getb32(last));
    EXPECT_EQ(PixelByte(59), geta32(last));
    unload_datafile(d);
}

// 1 and 255 are mono, 0 is an old file's 8 bits, and the rest are colour glyphs of that many bits.
const int font_depths[] = { 1, 255, 0, 8, 15, 16, 24, 32 };

// Fonts whose ranges are of every depth the library reads, loaded in every
// colour depth: colour glyphs of more than 8 bits come in the current depth,
// and the game's text draws with them.
TEST_F(DatCheckTest, FontsOfEveryDepthPassAndLoadInEveryColourDepth)
{
    for (int depth : colour_depths)
        for (int bits : font_depths)
        {
            SCOPED_TRACE(testing::Message() << bits << "-bit font in " << depth << " bits");
            setup::ColourDepthScope current(depth);
            WriteDatafile("font.dat", { { DAT_FONT, FontBody(font_of_depths(bits, bits)), "" } });
            EXPECT_TRUE(DatafileIsWhole("font.dat"));
            DATAFILE* d = load_datafile("font.dat");
            ASSERT_NE(nullptr, d);
            FONT* f = (FONT*)d[0].dat;
            // Only depths 1 and 255 load as mono fonts; every other depth must load as a colour
            // font.
            bool mono = bits == 1 || bits == 255;
            EXPECT_EQ(mono, (bool)is_mono_font(f));
            EXPECT_EQ(!mono, (bool)is_color_font(f));
            EXPECT_EQ(3, text_height(f));
            // A and B are 5 wide and C is 4 wide, 14 in all, which fits the 16-wide target.
            EXPECT_EQ(5 + 5 + 4, text_length(f, "ABC"));
            BITMAP* target = create_bitmap(16, 3);
            // The text is drawn only to show that a font loaded in any depth draws; the pixels are
            // checked in ColourFontsLoadTheirOwnPixels.
            textout_ex(target, f, "ABC", 0, 0, makecol(200, 200, 0), -1);
            destroy_bitmap(target);
            unload_datafile(d);
        }
}

// A font's pixel k as the library reads it: 8-bit indices, 5.6.5 words
// (low byte first) and 8.8.8 triples.
int font_pixel(int bits, int k)
{
    // Depths 0 and 8 both store one palette index per pixel.
    if (bits == 0 || bits == 8)
        return PixelByte(k);
    if (bits == 15 || bits == 16)
    {
        // Pixel k takes bytes 2k (low) and 2k+1 (high); for k = 1 those are bytes 2 and 3. The top
        // 5 bits give red, the middle 6 give green and the low 5 give blue, and the library's
        // scale tables stretch each one to 8 bits before makecol_depth packs them for the glyph's
        // depth.
        int c = PixelByte(2 * k) | PixelByte(2 * k + 1) << 8;
        return makecol_depth(bits, _rgb_scale_5[(c >> 11) & 0x1F], _rgb_scale_6[(c >> 5) & 0x3F],
                             _rgb_scale_5[c & 0x1F]);
    }
    // 24- and 32-bit glyphs take three bytes a pixel, so pixel 7 is bytes 21, 22 and 23.
    return makecol_depth(bits, PixelByte(3 * k), PixelByte(3 * k + 1), PixelByte(3 * k + 2));
}

// Every pixel of a colour glyph lands where the file has it, with as many
// bytes a pixel as bitmaps of that depth take; each font is loaded in the
// depth of its glyphs (8-bit glyphs stay 8-bit in any depth) and drawn in
// its own colours.
TEST_F(DatCheckTest, ColourFontsLoadTheirOwnPixels)
{
    const int bits_list[] = { 0, 8, 15, 16, 24, 32 };
    for (int bits : bits_list)
    {
        SCOPED_TRACE(testing::Message() << bits << "-bit glyphs");
        // A depth-0 font loads as 8-bit, so that the glyph depth and the bitmap depth always agree
        // and the pixels compare directly.
        int depth = bits == 0 ? 8 : bits;
        setup::ColourDepthScope current(depth);
        WriteDatafile("font.dat", { { DAT_FONT, FontBody(font_of_depths(bits, bits)), "" } });
        ASSERT_TRUE(DatafileIsWhole("font.dat"));
        DATAFILE* d = load_datafile("font.dat");
        ASSERT_NE(nullptr, d);
        BITMAP* target = create_bitmap(14, 3);
        // Starting from the mask colour means any pixel the glyph leaves undrawn would show up as
        // a mismatch.
        clear_to_color(target, bitmap_mask_color(target));
        // A foreground of -1 draws the glyphs in their own colours; a background of -1 leaves the
        // target untouched around them.
        textout_ex(target, (FONT*)d[0].dat, "ABC", 0, 0, -1, -1);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++)
            {
                int expected = font_pixel(bits, y * 5 + x);
                EXPECT_EQ(expected, getpixel(target, x, y)) << "A at " << x << "," << y;
                // B sits 5 pixels to the right of A, and the test expects both glyphs to hold the
                // same pixel data.
                EXPECT_EQ(expected, getpixel(target, 5 + x, y)) << "B at " << x << "," << y;
            }
        // C starts at x 10, after A and B's 5 each; with C 4 wide, (13,1) is its pixel 1*4+3 = 7.
        EXPECT_EQ(font_pixel(bits, 7), getpixel(target, 13, 1)) << "the last pixel of C";
        destroy_bitmap(target);
        unload_datafile(d);
    }
}

// The game draws from the first two objects only; whatever follows them
// does not keep it from starting.
TEST_F(DatCheckTest, FontFileWithPicturesAfterItsFontsLoads)
{
    // LoadFontDatafile takes no path, and the test places the file under gfx/view/fonts.dat
    // relative to the scratch directory for it to find.
    ASSERT_EQ(0, system("mkdir -p gfx/view"));
    // The two fonts take indices 0 and 1; the picture, palette and RLE sprite follow at 2, 3 and
    // 4.
    std::vector<DatObject> objects = FontObjects(2);
    objects.push_back({ DAT_BITMAP, PictureBody(24), "PICTURE" });
    objects.push_back({ DAT_PALETTE, Bytes(1024, 5), "COLOURS" });
    objects.push_back({ DAT_RLE_SPRITE, RleBody(rle(16)), "" });
    WriteDatafile("gfx/view/fonts.dat", objects);
    DATAFILE* d = LoadFontDatafile();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(DAT_FONT, d[1].type);
    // The palette at index 3 shows that the objects after the fonts were loaded as well, not
    // skipped.
    EXPECT_EQ(DAT_PALETTE, d[3].type);
    unload_datafile(d);
}

// The library unpacks a damaged packed stream from memory it never filled, so
// no check can vouch for what it will read: packed data is refused whole.
TEST_F(DatCheckTest, PackedDatafilesAreRefusedEvenWhole)
{
    const DatPacking packed[] = { DAT_PACKED_FILE, DAT_PACKED_OBJECTS };
    for (DatPacking packing : packed)
    {
        SCOPED_TRACE(packing);
        WriteDatafile("packed.dat", every_kind(), packing);
        DATAFILE* d = load_datafile("packed.dat");
        // The library does load these files, so the refusal below comes from the check alone.
        EXPECT_NE(nullptr, d) << "the library reads it";
        if (d)
            unload_datafile(d);
        EXPECT_FALSE(DatafileIsWhole("packed.dat"));
    }
}

// Every strict prefix, including the empty one, is written out and must be refused in all three
// packings; the number of checks grows with the square of the file's length.
TEST_F(DatCheckTest, EveryCutIsRefused)
{
    for (DatPacking packing : packings)
    {
        SCOPED_TRACE(packing);
        WriteDatafile("whole.dat", every_kind(), packing);
        Bytes whole = ReadBytes("whole.dat");
        for (size_t n = 0; n < whole.size(); n++)
        {
            WriteBytes("cut.dat", Bytes(whole.begin(), whole.begin() + n));
            EXPECT_FALSE(DatafileIsWhole("cut.dat")) << "cut to " << n << " of " << whole.size();
        }
    }
}

// A missing file, a file that is not a datafile, and an empty one are all refused.
TEST_F(DatCheckTest, MissingFileAndOtherFormsAreRefused)
{
    EXPECT_FALSE(DatafileIsWhole("nothing.dat"));
    WriteBytes("text.dat", Bytes({ 'h', 'e', 'l', 'l', 'o', '\n' }));
    EXPECT_FALSE(DatafileIsWhole("text.dat"));
    WriteBytes("empty.dat", Bytes());
    EXPECT_FALSE(DatafileIsWhole("empty.dat"));
}

// A label for SCOPED_TRACE, plus the objects that go after two whole samples.
struct DamageCase
{
    const char* what;
    std::vector<DatObject> objects;
};

// Changes one field of a default FontShape, leaving everything else in it whole.
FontShape font_with(int FontShape::*field, int value)
{
    FontShape s;
    s.*field = value;
    return s;
}

// Both ranges take the given depth first, so the one lying field is the only damage; for example
// font_lying(16, &FontShape::w, 6) makes a 16-bit glyph claim a width of 6.
FontShape font_lying(int depth, int FontShape::*field, int value)
{
    FontShape s = font_of_depths(depth, depth);
    s.*field = value;
    return s;
}

// n must not exceed b.size(), since the subtraction is unsigned.
Bytes without_last(Bytes b, size_t n)
{
    b.resize(b.size() - n);
    return b;
}

// A single range whose first and last character codes are set directly, so it can be backwards or
// cover every code.
FontShape font_range(int32_t first, int32_t last)
{
    FontShape s;
    s.first = first;
    s.last = last;
    return s;
}

// Each case would hand the library's loaders something they read past,
// allocate wrongly for, or cannot load.
TEST_F(DatCheckTest, ObjectsTheLoadersCannotReadAreRefused)
{
    // Where a size is given apart from the object's shape, the two disagree: a 16-bit 5 by 3
    // bitmap needs 30 bytes and gets 29, a -32 one needs 60 and gets 56, and a 24-bit compiled
    // sprite needs 45 and gets 42.
    const DamageCase cases[] = {
        { "sample of 12 bits", { { DAT_SAMPLE, SampleBody(12, 16, 24), "" } } },
        { "sample longer than its object", { { DAT_SAMPLE, SampleBody(8, 17, 16), "" } } },
        { "stereo sample with mono data", { { DAT_SAMPLE, SampleBody(-8, 16, 16), "" } } },
        { "sample of negative length", { { DAT_SAMPLE, SampleBody(8, -1, 16), "" } } },
        { "huge sample length", { { DAT_SAMPLE, SampleBody(16, 0x40000000, 16), "" } } },
        { "sample header cut", { { DAT_SAMPLE, Bytes({ 0, 8, 0x2B }), "" } } },
        { "obsolete fixed font", { { DAT_FONT, FontBody(font_with(&FontShape::kind, 8)), "" } } },
        { "font of no ranges", { { DAT_FONT, FontBody(font_with(&FontShape::ranges, 0)), "" } } },
        { "font of negative ranges", { { DAT_FONT, FontBody(font_with(&FontShape::ranges, -1)), "" } } },
        { "font claiming three ranges", { { DAT_FONT, FontBody(font_with(&FontShape::ranges, 3)), "" } } },
        { "font range of depth 2", { { DAT_FONT, FontBody(font_of_depths(2, 2)), "" } } },
        { "font range of old planar depth 4", { { DAT_FONT, FontBody(font_of_depths(4, 4)), "" } } },
        { "font range of depth 12", { { DAT_FONT, FontBody(font_of_depths(12, 12)), "" } } },
        { "font range of depth 33", { { DAT_FONT, FontBody(font_of_depths(33, 33)), "" } } },
        { "font range of depth 224, -32 as a byte",
          { { DAT_FONT, FontBody(font_of_depths(224, 224)), "" } } },
        { "font range of depth 254", { { DAT_FONT, FontBody(font_of_depths(254, 254)), "" } } },
        { "font's second range of depth 12", { { DAT_FONT, FontBody(font_of_depths(16, 12)), "" } } },
        { "font of mono and 8-bit ranges", { { DAT_FONT, FontBody(font_of_depths(1, 8)), "" } } },
        { "font of mono and 16-bit ranges", { { DAT_FONT, FontBody(font_of_depths(255, 16)), "" } } },
        { "font of 24-bit and mono ranges", { { DAT_FONT, FontBody(font_of_depths(24, 1)), "" } } },
        { "font of old 8-bit and mono ranges", { { DAT_FONT, FontBody(font_of_depths(0, 255)), "" } } },
        { "font range backwards", { { DAT_FONT, FontBody(font_range('B', 'A')), "" } } },
        { "font range of every code", { { DAT_FONT, FontBody(font_range(0, 0x7FFFFFFF)), "" } } },
        { "glyph of no width", { { DAT_FONT, FontBody(font_with(&FontShape::w, 0)), "" } } },
        { "glyph of negative height", { { DAT_FONT, FontBody(font_with(&FontShape::h, -3)), "" } } },
        { "glyph bigger than its data", { { DAT_FONT, FontBody(font_with(&FontShape::h, 40)), "" } } },
        { "16-bit glyph wider than its data",
          { { DAT_FONT, FontBody(font_lying(16, &FontShape::w, 6)), "" } } },
        { "32-bit glyph taller than its data",
          { { DAT_FONT, FontBody(font_lying(32, &FontShape::h, 4)), "" } } },
        { "8-bit glyph wider than its data",
          { { DAT_FONT, FontBody(font_lying(8, &FontShape::w, 6)), "" } } },
        { "nested count too big",
          { { DAT_FILE, NestedBody({ { DAT_DATA, Bytes(4, 1), "" } }, 2), "" } } },
        { "nested count negative",
          { { DAT_FILE, NestedBody({ { DAT_DATA, Bytes(4, 1), "" } }, -5), "" } } },
        { "nested bad sample",
          { { DAT_FILE, NestedBody({ { DAT_SAMPLE, SampleBody(12, 4, 8), "" } }), "" } } },
        { "kind of the terminator", { { DAT_END, Bytes(4, 1), "" } } },
        { "bitmap of depth 0", { { DAT_BITMAP, PictureBody(0, 5, 3, 15), "" } } },
        { "old planar bitmap of depth 4", { { DAT_BITMAP, PictureBody(4, 8, 2, 8), "" } } },
        { "bitmap of depth 12", { { DAT_BITMAP, PictureBody(12, 5, 3, 30), "" } } },
        { "bitmap of depth -16", { { DAT_BITMAP, PictureBody(-16, 5, 3, 30), "" } } },
        { "bitmap of no width", { { DAT_BITMAP, PictureBody(8, 0, 3, 0), "" } } },
        { "bitmap of no height", { { DAT_BITMAP, PictureBody(8, 5, 0, 0), "" } } },
        { "bitmap with a pixel byte short", { { DAT_BITMAP, PictureBody(16, 5, 3, 29), "" } } },
        { "alpha bitmap with a pixel short", { { DAT_BITMAP, PictureBody(-32, 5, 3, 56), "" } } },
        { "bitmap of 65535 x 65535", { { DAT_BITMAP, PictureBody(32, 0xFFFF, 0xFFFF, 10), "" } } },
        { "compiled sprite with a pixel short", { { DAT_C_SPRITE, PictureBody(24, 5, 3, 42), "" } } },
        { "mode-X sprite of depth 4", { { DAT_XC_SPRITE, PictureBody(4, 8, 2, 8), "" } } },
        { "RLE sprite of depth 4", { { DAT_RLE_SPRITE, RleBody(rle(4)), "" } } },
        { "RLE sprite of depth -8", { { DAT_RLE_SPRITE, RleBody(rle(-8)), "" } } },
        { "RLE sprite narrower than its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(16, &RleShape::w, 4)), "" } } },
        { "RLE sprite wider than its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(32, &RleShape::w, 6)), "" } } },
        { "RLE sprite of no width",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(8, &RleShape::w, 0)), "" } } },
        { "RLE sprite taller than its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(16, &RleShape::h, 4)), "" } } },
        { "RLE sprite shorter than its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(-32, &RleShape::h, 2)), "" } } },
        { "RLE data size beyond its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(8, &RleShape::size, 0x7FFFFFF0)), "" } } },
        { "RLE data size short of its lines",
          { { DAT_RLE_SPRITE, RleBody(rle_lying(15, &RleShape::size, 4)), "" } } },
        { "RLE last line without its end", { { DAT_RLE_SPRITE, without_last(RleBody(rle(24)), 4), "" } } },
        { "MIDI track longer than its object", { { DAT_MIDI, MidiBody(12, 11), "" } } },
        { "MIDI track of negative length", { { DAT_MIDI, MidiBody(-1, 0), "" } } },
        { "MIDI track of every length", { { DAT_MIDI, MidiBody(0x7FFFFFFF, 12), "" } } },
        { "MIDI of 31 tracks", { { DAT_MIDI, MidiBody(12, -1, 31), "" } } },
        { "MIDI of divisions only", { { DAT_MIDI, Bytes({ 0, 96 }), "" } } },
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The damaged object comes third, after two whole samples, so the check has to walk past
        // objects that are fine before it reaches it.
        std::vector<DatObject> objects = SampleObjects(2);
        objects.insert(objects.end(), c.objects.begin(), c.objects.end());
        WriteDatafile("bad.dat", objects);
        EXPECT_FALSE(DatafileIsWhole("bad.dat"));
    }
}

TEST_F(DatCheckTest, SizesThatLieAboutTheFileAreRefused)
{
    WriteDatafile("named.dat", SampleObjects(3));
    // The same damage is tried both where the first object carries a name property and where it
    // carries none.
    FlipFirstObjectSize("named.dat");
    EXPECT_FALSE(DatafileIsWhole("named.dat"));

    WriteDatafile("unnamed.dat", { { DAT_SAMPLE, SampleBody(), "" } });
    FlipFirstObjectSize("unnamed.dat");
    EXPECT_FALSE(DatafileIsWhole("unnamed.dat"));

    WriteDatafile("count.dat", SampleObjects(3));
    Bytes b = ReadBytes("count.dat");
    // With three objects written, byte 11 is taken as the count's low byte, and setting it to 4
    // claims an object that is not there.
    b[11] = 4;   // one object more than there is
    WriteBytes("count.dat", b);
    EXPECT_FALSE(DatafileIsWhole("count.dat"));

    WriteDatafile("property.dat", SampleObjects(1));
    b = ReadBytes("property.dat");
    // Bytes 16 to 19 hold the first property's kind and its size starts at byte 20, so 0x80 there
    // sets the size's sign bit.
    b[20] = 0x80;   // the name's size turns negative
    WriteBytes("property.dat", b);
    EXPECT_FALSE(DatafileIsWhole("property.dat"));

    WriteDatafile("endprop.dat", SampleObjects(1));
    b = ReadBytes("endprop.dat");
    // All four bytes set to 0xFF give the property the kind the terminator uses.
    for (int i = 16; i < 20; i++)
        b[i] = 0xFF;   // the name property turns into the terminator's kind
    WriteBytes("endprop.dat", b);
    EXPECT_FALSE(DatafileIsWhole("endprop.dat"));
}

// Whatever one turned byte does, the file is refused or the library loads it.
TEST_F(DatCheckTest, AnyTurnedByteIsRefusedOrLoads)
{
    WriteDatafile("whole.dat", every_kind());
    Bytes whole = ReadBytes("whole.dat");
    // Each byte is tried with its low bit flipped, its high bit flipped, and all of its bits
    // flipped.
    const uint8_t masks[] = { 0x01, 0x80, 0xFF };
    for (size_t at = 0; at < whole.size(); at++)
        for (uint8_t mask : masks)
        {
            Bytes b = whole;
            b[at] ^= mask;
            WriteBytes("turned.dat", b);
            // Files the check refuses are skipped; every file it accepts must then load.
            if (!DatafileIsWhole("turned.dat"))
                continue;
            DATAFILE* d = load_datafile("turned.dat");
            EXPECT_NE(nullptr, d) << "byte " << at << " ^ " << (int)mask;
            if (d)
                unload_datafile(d);
        }
}

// What lies in one of the three places.
enum Copy { NONE, WHOLE, CUT, TURNED, ONE_SAMPLE };

// The caller's own need: two samples in front.
bool two_samples(const DATAFILE* d)
{
    // Passed to LoadWholeDatafile as the need a copy has to meet, beyond being whole.
    return d[0].type == DAT_SAMPLE && d[1].type == DAT_SAMPLE;
}

// A whole copy's first sample is 10 + its place long, to tell which was taken.
void write_copy(const char* path, Copy copy, int place)
{
    // For example, the copy at place 2 has a first sample 12 long, which is how the test tells
    // which place was loaded.
    std::vector<DatObject> objects = {
        { DAT_SAMPLE, SampleBody(8, 10 + place), "" },
        { DAT_SAMPLE, SampleBody(8, 4), "" },
    };
    // Dropping the second sample leaves a whole file that fails two_samples.
    if (copy == ONE_SAMPLE)
        objects.pop_back();
    // NONE writes nothing, so the place holds no file at all, because the loop removed the
    // previous case's file first.
    if (copy != NONE)
        WriteDatafile(path, objects);
    if (copy == CUT)
        CutToHalf(path);
    if (copy == TURNED)
        FlipFirstObjectSize(path);
}

struct PlacesCase
{
    const char* what;
    Copy copies[3];
    DatafileFits fits;
    int taken;             // the place loaded, -1 for none
    const char* named;     // the places named as damaged, in order
};

TEST_F(DatCheckTest, LoadTakesTheFirstWholeCopyAndNamesEachDamagedOne)
{
    const char* const paths[] = { "a.dat", "b.dat", "c.dat" };
    // With fits NULL, the one-sample copy at a.dat is taken, because no need rules it out.
    const PlacesCase cases[] = {
        { "no copy anywhere", { NONE, NONE, NONE }, two_samples, -1, "" },
        { "only the last place", { NONE, NONE, WHOLE }, two_samples, 2, "" },
        { "the first place is enough", { WHOLE, CUT, NONE }, two_samples, 0, "" },
        { "a cut copy hides none", { CUT, WHOLE, WHOLE }, two_samples, 1, "a" },
        { "two damaged before a whole one", { CUT, TURNED, WHOLE }, two_samples, 2, "ab" },
        { "a copy that does not fit", { ONE_SAMPLE, NONE, WHOLE }, two_samples, 2, "a" },
        { "no need asked", { ONE_SAMPLE, NONE, WHOLE }, NULL, 0, "" },
        { "nothing whole", { CUT, ONE_SAMPLE, TURNED }, two_samples, -1, "abc" },
    };
    for (const PlacesCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; i++)
        {
            // Removes whatever the previous case left, so that NONE really leaves the place empty.
            remove(paths[i]);
            write_copy(paths[i], c.copies[i], i);
        }
        // LoadWholeDatafile prints one line to standard output for each damaged copy, and the test
        // captures those lines to compare them.
        testing::internal::CaptureStdout();
        DATAFILE* d = LoadWholeDatafile(paths, 3, c.fits);
        std::string shown = testing::internal::GetCapturedStdout();

        std::string expected;
        // Each letter names a file, a to c.dat, giving one expected line per damaged copy in the
        // order the copies were tried.
        for (const char* p = c.named; *p; p++)
            expected += std::string("Chybny soubor ") + *p + ".dat\n";
        EXPECT_EQ(expected, shown);
        if (c.taken < 0)
        {
            EXPECT_EQ(nullptr, d);
            continue;
        }
        ASSERT_NE(nullptr, d);
        // The first sample's length of 10 plus the place shows which of the three copies was
        // loaded.
        EXPECT_EQ(10 + c.taken, (int)((SAMPLE*)d[0].dat)->len);
        unload_datafile(d);
    }
}

}  // namespace
