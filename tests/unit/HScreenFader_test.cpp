/*
 * Checks fade_bitmap, which copies a source bitmap into a destination at an offset while darkening
 * it by a level from 0 to 256, and the fades that HScreen runs in FadeDown and Flip. Expected
 * true-colour pixels come from expected_dark, which scales each channel field by 256 minus the
 * level. Expected 8-bit pixels are read from an RGB_MAP built over a test palette. The fade tests
 * either count flips through fpsFrames or record every shown frame through the hscreen_frame_shown
 * hook. They then compare each frame's samples with expected_dark applied to the picture drawn
 * before the fade.
 */
#include "HScreenFader.h"
#include "library_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where each colour channel sits in a pixel of one depth: its shift and field width, indexed red,
// green, blue.
struct ChannelLayout
{
    int shift[3];
    int bits[3];
};

// Depth 32, and any depth not listed, takes the 32-bit shifts; 24 and 32 both use 8-bit fields,
// while 16 gives green one extra bit. The shift variables are read when called, so a change to
// them between calls is picked up.
ChannelLayout layout_of(int depth)
{
    switch (depth) {
    case 15: return { { _rgb_r_shift_15, _rgb_g_shift_15, _rgb_b_shift_15 }, { 5, 5, 5 } };
    case 16: return { { _rgb_r_shift_16, _rgb_g_shift_16, _rgb_b_shift_16 }, { 5, 6, 5 } };
    case 24: return { { _rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24 }, { 8, 8, 8 } };
    default: return { { _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32 }, { 8, 8, 8 } };
    }
}

// Each channel field scaled on its own: the darkening as the eye sees it.
int expected_dark(int depth, int pixel, int level)
{
    ChannelLayout l = layout_of(depth);
    // k runs from 256 at level 0, where a field is unchanged, down to 0 at level 256. For an 8-bit
    // field of 255, level 128 gives 255*128>>8 = 127, and level 255 gives 255*1>>8 = 0, so 255
    // already yields black.
    int k = 256 - level;
    int out = 0;
    for (int c = 0; c < 3; c++) {
        int mask = (1 << l.bits[c]) - 1;
        int field = (pixel >> l.shift[c]) & mask;
        // Bits outside the three fields, such as the top byte of a 32-bit word or the top bit at
        // 15 bits, are never set in the result.
        out |= ((field * k) >> 8) << l.shift[c];
    }
    return out;
}

// Eight colours that mix full, zero and in-between values per channel, so a swapped or wrongly
// scaled channel shows up.
const int sourceColours[][3] = {
    { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 },
    { 12, 130, 250 }, { 200, 100, 50 }, { 0, 0, 0 }, { 255, 0, 255 },
};

BITMAP* colour_strip(int depth, int w, int h)
{
    BITMAP* b = create_bitmap_ex(depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Each row is offset by three colours: at x=2, row 0 takes entry 2, row 1 entry 5, and
            // row 2 entry 0 (8 mod 8).
            const int* c = sourceColours[(x + y * 3) % 8];
            putpixel(b, x, y, makecol_depth(depth, c[0], c[1], c[2]));
        }
    return b;
}

const int trueColourDepths[] = { 15, 16, 24, 32 };
// Both ends of the range are covered, plus 255, where k is 1.
const int levels[] = { 0, 1, 40, 128, 200, 255, 256 };

} // namespace

// For both channel orders, every depth and level must give exactly expected_dark of the matching
// source pixel at every position of an 8x3 strip.
TEST(HScreenFaderFadeBitmap, EveryChannelIsScaledInEveryDepthAndOrder)
{
    setup::ChannelOrderScope order;
    for (bool blueLowest : { false, true }) {
        order.apply(blueLowest);
        for (int depth : trueColourDepths)
            for (int level : levels) {
                BITMAP* src = colour_strip(depth, 8, 3);
                BITMAP* dest = create_bitmap_ex(depth, 8, 3);
                // The destination starts grey, so a pixel fade_bitmap skipped holds a value that
                // none of the expected results here equals.
                clear_to_color(dest, makecol_depth(depth, 9, 9, 9));
                fade_bitmap(dest, src, 0, 0, level);
                for (int y = 0; y < 3; y++)
                    for (int x = 0; x < 8; x++)
                        ASSERT_EQ(expected_dark(depth, getpixel(src, x, y), level), getpixel(dest, x, y))
                            << (blueLowest ? "blue" : "red") << " lowest, depth " << depth << ", level " << level << " at " << x << "," << y;
                destroy_bitmap(src);
                destroy_bitmap(dest);
            }
    }
}

// Level 0 must be an exact copy, since each field is multiplied by 256 and shifted back by 8.
// Levels 255 and 256 must both give black, because k = 1 truncates any field of at most 8 bits to
// 0.
TEST(HScreenFaderFadeBitmap, LevelZeroCopiesAndFullLevelsGiveBlack)
{
    for (int depth : trueColourDepths) {
        BITMAP* src = colour_strip(depth, 8, 2);
        BITMAP* dest = create_bitmap_ex(depth, 8, 2);
        fade_bitmap(dest, src, 0, 0, 0);
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(getpixel(src, x, 1), getpixel(dest, x, 1)) << "depth " << depth;
        for (int level : { 255, 256 }) {
            fade_bitmap(dest, src, 0, 0, level);
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(0, getpixel(dest, x, 0)) << "depth " << depth << " level " << level;
        }
        destroy_bitmap(src);
        destroy_bitmap(dest);
    }
}

TEST(HScreenFaderFadeBitmap, TopBitsOfTheWordAreCleared)
{
    BITMAP* src32 = create_bitmap_ex(32, 2, 1);
    BITMAP* dest32 = create_bitmap_ex(32, 2, 1);
    ((uint32_t*)src32->line[0])[0] = 0xFF808080;
    ((uint32_t*)src32->line[0])[1] = 0xAB102030;
    fade_bitmap(dest32, src32, 0, 0, 0);
    EXPECT_EQ(0x00808080u, ((uint32_t*)dest32->line[0])[0]);
    EXPECT_EQ(0x00102030u, ((uint32_t*)dest32->line[0])[1]);

    BITMAP* src15 = create_bitmap_ex(15, 2, 1);
    BITMAP* dest15 = create_bitmap_ex(15, 2, 1);
    ((uint16_t*)src15->line[0])[0] = 0xFFFF;
    ((uint16_t*)src15->line[0])[1] = 0x8000;
    fade_bitmap(dest15, src15, 0, 0, 0);
    EXPECT_EQ(0x7FFF, ((uint16_t*)dest15->line[0])[0]);
    EXPECT_EQ(0x0000, ((uint16_t*)dest15->line[0])[1]);

    destroy_bitmap(src32);
    destroy_bitmap(dest32);
    destroy_bitmap(src15);
    destroy_bitmap(dest15);
}

// At 15 and 16 bits with an odd width, the test requires the right-most column of each row to keep
// the destination's marker while the other columns receive the source. With width 1, no column is
// written.
TEST(HScreenFaderFadeBitmap, OddWidthsLeaveTheLastColumnAt15And16Bits)
{
    for (int depth : { 15, 16 })
        for (int width : { 1, 3, 5 }) {
            BITMAP* src = create_bitmap_ex(depth, width, 2);
            BITMAP* dest = create_bitmap_ex(depth, width, 2);
            int white = makecol_depth(depth, 255, 255, 255);
            int marker = makecol_depth(depth, 0, 255, 0);
            clear_to_color(src, white);
            clear_to_color(dest, marker);
            fade_bitmap(dest, src, 0, 0, 0);
            for (int y = 0; y < 2; y++) {
                for (int x = 0; x < width - 1; x++)
                    EXPECT_EQ(white, getpixel(dest, x, y)) << "depth " << depth << " width " << width;
                EXPECT_EQ(marker, getpixel(dest, width - 1, y)) << "depth " << depth << " width " << width;
            }
            destroy_bitmap(src);
            destroy_bitmap(dest);
        }
}

// A 4-pixel source placed at x=3 must fill columns 3 to 6 of the 8-wide destination, starting on
// an odd column. Columns 0 to 2 and 7 keep the marker.
TEST(HScreenFaderFadeBitmap, OddDestinationColumnIsKeptAt15And16Bits)
{
    for (int depth : { 15, 16 }) {
        BITMAP* src = create_bitmap_ex(depth, 4, 1);
        BITMAP* dest = create_bitmap_ex(depth, 8, 1);
        int white = makecol_depth(depth, 255, 255, 255);
        int marker = makecol_depth(depth, 0, 0, 255);
        clear_to_color(src, white);
        clear_to_color(dest, marker);
        fade_bitmap(dest, src, 3, 0, 0);
        for (int x = 0; x < 8; x++)
            EXPECT_EQ((x >= 3 && x < 7) ? white : marker, getpixel(dest, x, 0)) << "depth " << depth << " x " << x;
        destroy_bitmap(src);
        destroy_bitmap(dest);
    }
}

namespace {

// One placement of the 6x4 source and where its visible part must land: firstDest is the top-left
// destination pixel written, firstSrc the source pixel that lands there, and w and h the size of
// the written block.
struct ClipCase
{
    int x, y;
    int firstDestX, firstDestY;   // -1: nothing drawn
    int firstSrcX, firstSrcY;
    int w, h;
};

// Source 6x4 onto destination 10x8.
const ClipCase clipCases[] = {
    { 0, 0, 0, 0, 0, 0, 6, 4 },
    { 2, 3, 2, 3, 0, 0, 6, 4 },
    { 7, 6, 7, 6, 0, 0, 3, 2 },
    { -2, -1, 0, 0, 2, 1, 4, 3 },
    { 10, 0, -1, -1, 0, 0, 0, 0 },
    { 0, 8, -1, -1, 0, 0, 0, 0 },
    { 11, 0, -1, -1, 0, 0, 0, 0 },
    { -6, 0, -1, -1, 0, 0, 0, 0 },
    { -7, 0, -1, -1, 0, 0, 0, 0 },
    { 0, -5, -1, -1, 0, 0, 0, 0 },
};

} // namespace

// For example, placing at (-2,-1) cuts off two source columns and one row, so source pixel (2,1)
// lands at (0,0) in a 4x3 block. (7,6) keeps a 3x2 block, and (-6,0) puts the last source column
// at x=-1, so nothing is drawn.
TEST(HScreenFaderFadeBitmap, ClipsAgainstTheWholeDestination)
{
    for (int depth : { 8, 24, 32 })
        for (const ClipCase& c : clipCases) {
            BITMAP* src = create_bitmap_ex(depth, 6, 4);
            BITMAP* dest = create_bitmap_ex(depth, 10, 8);
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 6; x++)
                    putpixel(src, x, y, 1 + x + y * 6);
            clear_to_color(dest, 0);
            // The clip rectangle covers only (4,4)-(5,5), yet the expected block is computed
            // against the full 10x8 bitmap, so fade_bitmap must not honour this clip.
            set_clip_rect(dest, 4, 4, 5, 5);
            PALETTE pal;
            // Grey palette with 6-bit components i/4, so entry sv has component sv/4.
            for (int i = 0; i < 256; i++)
                pal[i].r = pal[i].g = pal[i].b = i / 4;
            setup::EightBitColours colours(pal);
            const RGB_MAP& table = *colours.table;

            fade_bitmap(dest, src, c.x, c.y, 0);

            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 10; x++) {
                    bool inside = c.firstDestX >= 0 && x >= c.firstDestX && x < c.firstDestX + c.w &&
                                  y >= c.firstDestY && y < c.firstDestY + c.h;
                    int want = 0;
                    if (inside) {
                        int sv = 1 + (c.firstSrcX + x - c.firstDestX) + (c.firstSrcY + y - c.firstDestY) * 6;
                        // At 8 bits the expected index is the table cell for the entry's component
                        // moved to the table's 32-step scale: sv=13 gives component 3 and
                        // table.data[1][1][1].
                        want = depth == 8 ? table.data[(sv / 4) >> 1][(sv / 4) >> 1][(sv / 4) >> 1] : sv;
                    }
                    ASSERT_EQ(want, getpixel(dest, x, y))
                        << "depth " << depth << " at (" << c.x << "," << c.y << "), pixel " << x << "," << y;
                }
            destroy_bitmap(src);
            destroy_bitmap(dest);
        }
}

// Entries 1 and 3 are a bright grey and a bright red, and entries 2 and 4 the same colours at 30;
// every other entry is black.
TEST(HScreenFaderFadeBitmap, EightBitPixelsTakeTheNearestDarkerPaletteEntry)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = 0;
    pal[1] = { 62, 62, 62, 0 };
    pal[2] = { 30, 30, 30, 0 };
    pal[3] = { 62, 0, 0, 0 };
    pal[4] = { 30, 0, 0, 0 };
    setup::EightBitColours colours(pal);
    const RGB_MAP& table = *colours.table;

    BITMAP* src = create_bitmap_ex(8, 2, 1);
    BITMAP* dest = create_bitmap_ex(8, 2, 1);
    src->line[0][0] = 1;
    src->line[0][1] = 3;

    fade_bitmap(dest, src, 0, 0, 0);
    EXPECT_EQ(1, dest->line[0][0]);
    EXPECT_EQ(3, dest->line[0][1]);
    // At level 128 the 62 components become 15 on the table's 32-step scale, the same cell as the
    // 30 entries, so entries 2 and 4 are expected.
    fade_bitmap(dest, src, 0, 0, 128);
    EXPECT_EQ(2, dest->line[0][0]);
    EXPECT_EQ(4, dest->line[0][1]);
    // Level 256 makes every component zero, so both pixels take whatever the table holds for
    // black.
    fade_bitmap(dest, src, 0, 0, 256);
    EXPECT_EQ(table.data[0][0][0], dest->line[0][0]);
    EXPECT_EQ(table.data[0][0][0], dest->line[0][1]);

    destroy_bitmap(src);
    destroy_bitmap(dest);
}

namespace {

using setup::MemoryScreen;

// Flips are counted from zero.
void enter_back_buffer_state(HScreen& s, int depth)
{
    setup::enter_back_buffer_state(s, depth);
    // The constructor starts fpsFrames at 1, so it is reset here; each flip that shows a frame
    // then adds one.
    s.fpsFrames = 0;
}

bool all_of_colour(BITMAP* b, int colour)
{
    // Checks a grid of every seventh row and fifth column plus the bottom-right corner, which is
    // enough to tell a uniformly cleared bitmap from a picture without reading every pixel.
    for (int y = 0; y < b->h; y += 7)
        for (int x = 0; x < b->w; x += 5)
            if (getpixel(b, x, y) != colour)
                return false;
    return getpixel(b, b->w - 1, b->h - 1) == colour;
}

struct FadeCountCase
{
    int fadeStep;
    int downFlips;   // darkened steps + the black frame
    int upFlips;     // darkened steps + the full frame
};

// With step 40, the fade down shows levels 40, 80, ..., 240 (six) and then black, 7 flips; the
// fade up shows 255, 215, ..., 15 (seven) and then the full frame, 8 flips. Step 300 overshoots at
// once, so only black is shown going down. Step 1 walks all 255 levels each way.
const FadeCountCase fadeCountCases[] = {
    { 40, 7, 8 },
    { 128, 2, 3 },
    { 255, 2, 2 },
    { 300, 1, 2 },
    { 1, 256, 256 },
};

} // namespace

// After FadeDown, screen and the drawing bitmap are both black and fadedDown is set. The next Flip
// fades the new frame in and clears fadedDown.
TEST(HScreenFaderFades, TrueColourFadeDownThenFlipFadesTheFrameIn)
{
    for (int depth : { 15, 16, 24, 32 })
        for (const FadeCountCase& c : fadeCountCases) {
            MemoryScreen ms(depth);
            HScreen s;
            enter_back_buffer_state(s, depth);
            s.fadeStep = c.fadeStep;
            int picture = makecol(200, 150, 100);
            int black = makecol(0, 0, 0);
            clear_to_color(screen, picture);

            s.FadeDown();
            EXPECT_EQ(c.downFlips, s.fpsFrames) << "depth " << depth << " step " << c.fadeStep;
            EXPECT_TRUE(s.fadedDown);
            EXPECT_TRUE(all_of_colour(screen, black));
            EXPECT_TRUE(all_of_colour(s.actual, black));

            // The new frame goes into actual, and the counter is reset before Flip, so upFlips
            // counts only the fade-in.
            clear_to_color(s.actual, picture);
            s.fpsFrames = 0;
            s.Flip(false);
            EXPECT_EQ(c.upFlips, s.fpsFrames) << "depth " << depth << " step " << c.fadeStep;
            EXPECT_FALSE(s.fadedDown);
            EXPECT_TRUE(all_of_colour(screen, picture));
            EXPECT_TRUE(all_of_colour(s.actual, picture));
            s.Destroy();
        }
}

TEST(HScreenFaderFades, FadeDownTwiceRunsAFadeInOfBlackBetween)
{
    MemoryScreen ms(32);
    HScreen s;
    enter_back_buffer_state(s, 32);
    clear_to_color(screen, makecol(255, 255, 255));
    // The first FadeDown leaves fadedDown set, which is why the second call's first flip runs a
    // fade-in.
    s.FadeDown();
    s.fpsFrames = 0;
    s.FadeDown();
    // The first step's flip runs the whole fade-in (8 flips) and shows nothing
    // itself; then five darkened steps and the black frame.
    EXPECT_EQ(8 + 6, s.fpsFrames);
    EXPECT_TRUE(s.fadedDown);
    EXPECT_TRUE(all_of_colour(screen, makecol(0, 0, 0)));
    s.Destroy();
}

// With fadeEnabled false, FadeDown neither flips nor marks fadedDown. A Flip with fadedDown forced
// true still shows the frame in a single flip.
TEST(HScreenFaderFades, DisabledFadesLeaveTheScreenAndFlipShowsAtOnce)
{
    MemoryScreen ms(32);
    HScreen s;
    enter_back_buffer_state(s, 32);
    s.fadeEnabled = false;
    clear_to_color(screen, makecol(255, 255, 255));
    s.FadeDown();
    EXPECT_FALSE(s.fadedDown);
    EXPECT_EQ(0, s.fpsFrames);
    EXPECT_TRUE(all_of_colour(screen, makecol(255, 255, 255)));

    s.fadedDown = true;
    clear_to_color(s.actual, makecol(0, 0, 255));
    s.Flip(false);
    EXPECT_EQ(1, s.fpsFrames);
    EXPECT_TRUE(all_of_colour(screen, makecol(0, 0, 255)));
    s.Destroy();
}

// With autoFadeUp false, a Flip while fadedDown is set shows the frame in one flip and leaves
// fadedDown true.
TEST(HScreenFaderFades, NoAutoFadeUpShowsTheFrameAndKeepsTheMark)
{
    MemoryScreen ms(16);
    HScreen s;
    enter_back_buffer_state(s, 16);
    s.autoFadeUp = false;
    s.fadedDown = true;
    clear_to_color(s.actual, makecol(0, 255, 0));
    s.Flip(false);
    EXPECT_EQ(1, s.fpsFrames);
    EXPECT_TRUE(s.fadedDown);
    EXPECT_TRUE(all_of_colour(screen, makecol(0, 255, 0)));
    s.Destroy();
}

namespace {

// What each flip put on display: the shown bitmap and its pixels at a few
// places, one in each band of the test picture.
struct ShownFrame
{
    BITMAP* bitmap;
    std::vector<int> samples;
};

// Each point lies in a different 160-pixel band: x values 0, 200, 400 and 639 fall in bands 0 to
// 3.
const int samplePoints[][2] = { { 0, 0 }, { 200, 100 }, { 400, 300 }, { 639, 479 } };
const int bandColours[][3] = { { 200, 150, 100 }, { 255, 255, 255 }, { 12, 130, 250 }, { 90, 0, 180 } };

// Filled by record_frame once it is installed as hscreen_frame_shown. Each FrameRecorder and each
// later phase of a test clears it.
std::vector<ShownFrame> shownFrames;

std::vector<int> samples_of(BITMAP* b)
{
    std::vector<int> v;
    for (const int* p : samplePoints)
        v.push_back(getpixel(b, p[0], p[1]));
    return v;
}

void record_frame(BITMAP* shown)
{
    // Samples are taken at once because later steps draw over the same bitmap; the pointer alone
    // would only show its final contents.
    shownFrames.push_back({ shown, samples_of(shown) });
}

// Records the frames shown while it lives.
struct FrameRecorder
{
    FrameRecorder()
    {
        shownFrames.clear();
        hscreen_frame_shown = record_frame;
    }
    // Unhooking here keeps later tests from appending to shownFrames.
    ~FrameRecorder() { hscreen_frame_shown = NULL; }
};

// Four vertical bands, one per sample point.
void draw_bands(BITMAP* b)
{
    for (int i = 0; i < 4; i++) {
        const int* c = bandColours[i];
        rectfill(b, i * 160, 0, i * 160 + 159, b->h - 1, makecol(c[0], c[1], c[2]));
    }
}

// The picture at each level, as a fade must show it.
std::vector<std::vector<int>> steps_at(int depth, const std::vector<int>& levels)
{
    // The picture is drawn in a fresh bitmap of the current colour depth, so its samples are the
    // packed pixel values a frame would hold. Each level then darkens those values with
    // expected_dark.
    BITMAP* picture = create_bitmap(640, 480);
    draw_bands(picture);
    std::vector<int> full = samples_of(picture);
    destroy_bitmap(picture);
    std::vector<std::vector<int>> out;
    for (int level : levels) {
        std::vector<int> v;
        for (int p : full)
            v.push_back(expected_dark(depth, p, level));
        out.push_back(v);
    }
    return out;
}

// Pages made as memory bitmaps; showing one fails harmlessly without a display.
void enter_two_page_state(HScreen& s, int depth)
{
    s.modeWidth = 640;
    s.modeHeight = 480;
    s.depth = depth;
    // Frame-rate text is off, so nothing is drawn over the sampled frames.
    s.showFps = false;
    s.page1 = create_bitmap(640, 480);
    s.page2 = create_bitmap(640, 480);
    ASSERT_TRUE(s.page1 && s.page2);
    // stav 2 is the two-page state, and drawing starts on page1.
    s.stav = 2;
    s.actual = s.page1;
    // fpsTime is placed far ahead of the clock, so no frame-rate update falls due while the test
    // runs.
    s.fpsTime = time(NULL) + 100000;
}

void enter_state(HScreen& s, int state, int depth)
{
    // State 1 selects the back buffer; any other value selects two pages.
    if (state == 1)
        enter_back_buffer_state(s, depth);
    else
        enter_two_page_state(s, depth);
}

std::vector<std::vector<int>> shown_samples()
{
    std::vector<std::vector<int>> v;
    for (const ShownFrame& f : shownFrames)
        v.push_back(f.samples);
    return v;
}

struct StepCase
{
    int fadeStep;
    std::vector<int> downLevels;  // then a black frame
    std::vector<int> upLevels;    // then the frame itself
};

// Step 40 darkens to 240 and then shows black at 256. Coming up, it starts at 255 and drops 40 per
// step, 15 being the last level above 0, before the frame at 0. Step 100 gives 100, 200, black and
// then 255, 155, 55, full.
const StepCase stepCases[] = {
    { 40, { 40, 80, 120, 160, 200, 240, 256 }, { 255, 215, 175, 135, 95, 55, 15, 0 } },
    { 100, { 100, 200, 256 }, { 255, 155, 55, 0 } },
};

} // namespace

TEST(HScreenFaderFades, EachStepShowsThePictureAtItsLevel)
{
    setup::ChannelOrderScope order;
    for (bool blueLowest : { false, true })
        for (int state : { 1, 2 })
            for (int depth : trueColourDepths)
                for (const StepCase& c : stepCases) {
                    SCOPED_TRACE(testing::Message() << (blueLowest ? "blue" : "red") << " lowest, state " << state
                                                    << ", depth " << depth << ", step " << c.fadeStep);
                    // apply runs before MemoryScreen and HScreen are made, so each case starts in
                    // the chosen order.
                    order.apply(blueLowest);
                    MemoryScreen ms(depth);
                    HScreen s;
                    enter_state(s, state, depth);
                    s.fadeStep = c.fadeStep;
                    FrameRecorder recorder;

                    // FadeDown darkens what is already on screen; the frame to fade in is drawn
                    // into actual before Flip.
                    draw_bands(screen);
                    s.FadeDown();
                    EXPECT_EQ(steps_at(depth, c.downLevels), shown_samples());

                    shownFrames.clear();
                    draw_bands(s.actual);
                    s.Flip(false);
                    EXPECT_EQ(steps_at(depth, c.upLevels), shown_samples());
                    s.Destroy();
                }
}

// With the default step of 40, FadeDown shows seven frames, starting on page1 and alternating.
TEST(HScreenFaderFades, TwoPageFadesAlternateThePagesAndEndOnTheirFrames)
{
    for (int depth : trueColourDepths) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        MemoryScreen ms(depth);
        HScreen s;
        enter_two_page_state(s, depth);
        FrameRecorder recorder;
        const int black = makecol(0, 0, 0);

        draw_bands(screen);
        // page2 starts as a near-black colour, so the later black check proves it was overwritten.
        clear_to_color(s.page2, makecol(1, 2, 3));
        s.FadeDown();
        ASSERT_EQ(7u, shownFrames.size());
        for (size_t i = 0; i < shownFrames.size(); i++)
            EXPECT_EQ(i % 2 == 0 ? s.page1 : s.page2, shownFrames[i].bitmap) << "flip " << i;
        EXPECT_TRUE(s.fadedDown);
        EXPECT_TRUE(all_of_colour(s.page1, black));
        EXPECT_TRUE(all_of_colour(s.page2, black));

        shownFrames.clear();
        draw_bands(s.actual);
        s.Flip(false);
        // Eight frames going up: seven darkened ones and then the full one.
        ASSERT_EQ(8u, shownFrames.size());
        // The full frame is on display; the drawing bitmap keeps the last step.
        EXPECT_EQ(s.GetVisible(), shownFrames.back().bitmap);
        EXPECT_EQ(steps_at(depth, { 0 })[0], samples_of(s.GetVisible()));
        // Level 15 is the last darkened step for step 40, and actual still holds that picture.
        EXPECT_EQ(steps_at(depth, { 15 })[0], samples_of(s.actual));
        EXPECT_FALSE(s.fadedDown);
        s.Destroy();
    }
}

// When the temporary bitmap cannot be made, FadeDown shows a single black frame and Flip a single
// full frame, in both states.
TEST(HScreenFaderFades, WithoutATemporaryCopyFadesGoStraightToTheirEnd)
{
    for (int state : { 1, 2 })
        for (int depth : trueColourDepths) {
            SCOPED_TRACE(testing::Message() << "state " << state << ", depth " << depth);
            MemoryScreen ms(depth);
            HScreen s;
            enter_state(s, state, depth);
            FrameRecorder recorder;
            draw_bands(screen);
            {
                setup::ColourDepthScope noBitmaps(12);  // no such depth: create_bitmap fails
                s.FadeDown();
            }
            EXPECT_EQ(steps_at(depth, { 256 }), shown_samples());
            EXPECT_TRUE(all_of_colour(s.actual, makecol(0, 0, 0)));
            EXPECT_TRUE(s.fadedDown);

            shownFrames.clear();
            draw_bands(s.actual);
            {
                setup::ColourDepthScope noBitmaps(12);
                s.Flip(false);
            }
            EXPECT_EQ(steps_at(depth, { 0 }), shown_samples());
            EXPECT_FALSE(s.fadedDown);
            s.Destroy();
        }
}

// With true passed, no colour table is left in place for fade_bitmap, which must then point
// rgb_map at hscreen.rgbTable.
TEST(HScreenFaderFadeBitmap, EightBitsWithoutAColourTableUseTheScreenManagers)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = i / 4;
    pal[1] = { 62, 40, 20, 0 };
    pal[2] = { 9, 63, 33, 0 };
    setup::EightBitColours colours(pal, true);
    BITMAP* src = create_bitmap_ex(8, 2, 1);
    BITMAP* dest = create_bitmap_ex(8, 2, 1);
    src->line[0][0] = 1;
    src->line[0][1] = 2;

    fade_bitmap(dest, src, 0, 0, 128);

    EXPECT_EQ(&hscreen.rgbTable, rgb_map);
    // At level 128 each component of entry 1 (62,40,20) is halved and moved to the 32-step scale:
    // 62 becomes 15, 40 becomes 10 and 20 becomes 5. Entry 2 (9,63,33) likewise gives 2, 15, 8.
    EXPECT_EQ(hscreen.rgbTable.data[15][10][5], dest->line[0][0]);
    EXPECT_EQ(hscreen.rgbTable.data[2][15][8], dest->line[0][1]);
    destroy_bitmap(src);
    destroy_bitmap(dest);
}
