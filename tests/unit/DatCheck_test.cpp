#include <allegro.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "DatCheck.h"
#include "datafile_fixture.h"

namespace {

// A scratch working directory for the datafiles of one test.
class DatCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/datcheck_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
        ASSERT_EQ(0, chdir(dir.c_str()));
    }

    void TearDown() override
    {
        EXPECT_EQ(0, chdir(old_cwd));
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    std::string dir;
    char old_cwd[1024];
};

FontShape eight_bit_font()
{
    FontShape s;
    s.depth = 8;
    s.second_depth = 8;
    s.w = 1;
    s.h = 3;    // as many bytes as the mono glyphs of 5 x 3 hold
    return s;
}

// One object of every kind the check follows, and a plain data object.
std::vector<DatObject> every_kind()
{
    return {
        { DAT_SAMPLE, SampleBody(8, 16), "CLICK" },
        { DAT_SAMPLE, SampleBody(-16, 5), "" },
        { DAT_FONT, FontBody(), "NAMES" },
        { DAT_FONT, FontBody(eight_bit_font()), "" },
        { DAT_DATA, Bytes(10, 7), "" },
        { DAT_FILE, NestedBody({ { DAT_SAMPLE, SampleBody(8, 4), "" } }), "INNER" },
    };
}

const DatPacking packings[] = { DAT_PLAIN, DAT_PACKED_FILE, DAT_PACKED_OBJECTS };

TEST_F(DatCheckTest, WholeDatafilePassesAndLoads)
{
    WriteDatafile("whole.dat", every_kind());
    EXPECT_TRUE(DatafileIsWhole("whole.dat"));
    DATAFILE* d = load_datafile("whole.dat");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(DAT_SAMPLE, d[1].type);
    EXPECT_EQ(5, (int)((SAMPLE*)d[1].dat)->len);
    EXPECT_EQ(DAT_FONT, d[2].type);
    EXPECT_EQ(DAT_FONT, d[3].type);
    EXPECT_EQ(DAT_FILE, d[5].type);
    EXPECT_EQ(DAT_END, d[6].type);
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
        EXPECT_NE(nullptr, d) << "the library reads it";
        if (d)
            unload_datafile(d);
        EXPECT_FALSE(DatafileIsWhole("packed.dat"));
    }
}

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

TEST_F(DatCheckTest, MissingFileAndOtherFormsAreRefused)
{
    EXPECT_FALSE(DatafileIsWhole("nothing.dat"));
    WriteBytes("text.dat", Bytes({ 'h', 'e', 'l', 'l', 'o', '\n' }));
    EXPECT_FALSE(DatafileIsWhole("text.dat"));
    WriteBytes("empty.dat", Bytes());
    EXPECT_FALSE(DatafileIsWhole("empty.dat"));
}

struct DamageCase
{
    const char* what;
    std::vector<DatObject> objects;
};

FontShape font_with(int FontShape::*field, int value)
{
    FontShape s;
    s.*field = value;
    return s;
}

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
        { "font range of depth 4", { { DAT_FONT, FontBody(font_with(&FontShape::depth, 4)), "" } } },
        { "font of mono and 8-bit ranges",
          { { DAT_FONT, FontBody(font_with(&FontShape::second_depth, 8)), "" } } },
        { "font range backwards", { { DAT_FONT, FontBody(font_range('B', 'A')), "" } } },
        { "font range of every code", { { DAT_FONT, FontBody(font_range(0, 0x7FFFFFFF)), "" } } },
        { "glyph of no width", { { DAT_FONT, FontBody(font_with(&FontShape::w, 0)), "" } } },
        { "glyph of negative height", { { DAT_FONT, FontBody(font_with(&FontShape::h, -3)), "" } } },
        { "glyph bigger than its data", { { DAT_FONT, FontBody(font_with(&FontShape::h, 40)), "" } } },
        { "nested count too big",
          { { DAT_FILE, NestedBody({ { DAT_DATA, Bytes(4, 1), "" } }, 2), "" } } },
        { "nested count negative",
          { { DAT_FILE, NestedBody({ { DAT_DATA, Bytes(4, 1), "" } }, -5), "" } } },
        { "nested bad sample",
          { { DAT_FILE, NestedBody({ { DAT_SAMPLE, SampleBody(12, 4, 8), "" } }), "" } } },
        { "kind of the terminator", { { DAT_END, Bytes(4, 1), "" } } },
        { "bitmap, not followed", { { DAT_BITMAP, Bytes(6, 0), "" } } },
        { "palette, not followed", { { DAT_PALETTE, Bytes(1024, 0), "" } } },
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<DatObject> objects = SampleObjects(2);
        objects.insert(objects.end(), c.objects.begin(), c.objects.end());
        WriteDatafile("bad.dat", objects);
        EXPECT_FALSE(DatafileIsWhole("bad.dat"));
    }
}

TEST_F(DatCheckTest, SizesThatLieAboutTheFileAreRefused)
{
    WriteDatafile("named.dat", SampleObjects(3));
    FlipFirstObjectSize("named.dat");
    EXPECT_FALSE(DatafileIsWhole("named.dat"));

    WriteDatafile("unnamed.dat", { { DAT_SAMPLE, SampleBody(), "" } });
    FlipFirstObjectSize("unnamed.dat");
    EXPECT_FALSE(DatafileIsWhole("unnamed.dat"));

    WriteDatafile("count.dat", SampleObjects(3));
    Bytes b = ReadBytes("count.dat");
    b[11] = 4;   // one object more than there is
    WriteBytes("count.dat", b);
    EXPECT_FALSE(DatafileIsWhole("count.dat"));

    WriteDatafile("property.dat", SampleObjects(1));
    b = ReadBytes("property.dat");
    b[20] = 0x80;   // the name's size turns negative
    WriteBytes("property.dat", b);
    EXPECT_FALSE(DatafileIsWhole("property.dat"));

    WriteDatafile("endprop.dat", SampleObjects(1));
    b = ReadBytes("endprop.dat");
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
    const uint8_t masks[] = { 0x01, 0x80, 0xFF };
    for (size_t at = 0; at < whole.size(); at++)
        for (uint8_t mask : masks)
        {
            Bytes b = whole;
            b[at] ^= mask;
            WriteBytes("turned.dat", b);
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
    return d[0].type == DAT_SAMPLE && d[1].type == DAT_SAMPLE;
}

// A whole copy's first sample is 10 + its place long, to tell which was taken.
void write_copy(const char* path, Copy copy, int place)
{
    std::vector<DatObject> objects = {
        { DAT_SAMPLE, SampleBody(8, 10 + place), "" },
        { DAT_SAMPLE, SampleBody(8, 4), "" },
    };
    if (copy == ONE_SAMPLE)
        objects.pop_back();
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
            remove(paths[i]);
            write_copy(paths[i], c.copies[i], i);
        }
        testing::internal::CaptureStdout();
        DATAFILE* d = LoadWholeDatafile(paths, 3, c.fits);
        std::string shown = testing::internal::GetCapturedStdout();

        std::string expected;
        for (const char* p = c.named; *p; p++)
            expected += std::string("Chybny soubor ") + *p + ".dat\n";
        EXPECT_EQ(expected, shown);
        if (c.taken < 0)
        {
            EXPECT_EQ(nullptr, d);
            continue;
        }
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(10 + c.taken, (int)((SAMPLE*)d[0].dat)->len);
        unload_datafile(d);
    }
}

}  // namespace
