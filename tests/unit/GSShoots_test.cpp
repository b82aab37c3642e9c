/*
 * Checks the shot-sound player GSShoots in two parts. The first is the Placement arithmetic, which
 * turns a sound position and a listener position into a volume and a pan. The second is the
 * LoadSFX, Play and DestroySFX cycle, run against a sfx/shoots.dat that each test builds in a
 * scratch directory. The directory tests set ini.sound, write Allegro datafiles with chosen object
 * types, and read what LoadSFX prints through gtest's stdout capture. Sound off, or a missing,
 * short, wrong-typed or damaged file, loads as a silent success. Running out of voices fails the
 * load, but what was taken stays held until DestroySFX.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Entry.h"
#include "GSShoots.h"
#include "datafile_fixture.h"

namespace {

struct PlacementCase
{
    int x, y, lx, ly;
    bool played;
    int volume;
    int pan;
};

// The rows fit volume = 255 - (|dx| + |dy|) / 4 and pan = 128 + dx / 2, with dx = x - lx, division
// truncating toward zero, and pan held to 0..255. For dx 979 the volume is 255 - 244 = 11, and 128
// + 489 is held at 255. At distance 980 the volume would be 10 and the sound is not played, yet
// both outputs are still written.
const PlacementCase placement_cases[] = {
    // x     y     lx   ly   played volume pan
    { 100,  100,  100, 100,  true,  255, 128 },  // at the listener
    { 1079, 100,  100, 100,  true,   11, 255 },  // 979 along x
    { 100,  1079, 100, 100,  true,   11, 128 },  // 979 along y
    { 600,  579,  100, 100,  true,   11, 255 },  // 500 + 479: the axes add up
    { 1080, 100,  100, 100,  false,  10, 255 },  // 980 is too far
    { 354,  100,  100, 100,  true,  192, 255 },  // dx 254
    { 353,  100,  100, 100,  true,  192, 254 },  // dx 253
    { -155, 100,  100, 100,  true,  192,   1 },  // dx -255
    { -156, 100,  100, 100,  true,  191,   0 },  // dx -256
    { 99,   100,  100, 100,  true,  255, 128 },  // dx -1 truncates toward zero
    { 101,  100,  100, 100,  true,  255, 128 },  // dx 1
    { 98,   100,  100, 100,  true,  255, 127 },  // dx -2
    { 100,  97,   100, 100,  true,  255, 128 },  // straight above: centred
    { 100,  96,   100, 100,  true,  254, 128 },  // d 4
};

TEST(GSShootsTest, PlacementGivesVolumeAndPan)
{
    for (const PlacementCase& c : placement_cases)
    {
        SCOPED_TRACE(testing::Message() << "sound (" << c.x << "," << c.y << ") listener ("
                                        << c.lx << "," << c.ly << ")");
        // Both start at -1, so a case where Placement leaves an output unwritten fails instead of
        // passing on a leftover value.
        int volume = -1;
        int pan = -1;
        EXPECT_EQ(c.played, GSShoots::Placement(c.x, c.y, c.lx, c.ly, &volume, &pan));
        EXPECT_EQ(c.volume, volume);
        EXPECT_EQ(c.pan, pan);
    }
}

TEST(GSShootsTest, ConstructorHoldsNothing)
{
    GSShoots s;
    EXPECT_EQ(nullptr, s.sfx);
    for (int v : s.voices)
        EXPECT_EQ(-1, v);
}

// A scratch working directory, so "sfx/shoots.dat" can be present or not.
class ShootsDirTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // ini is a global; it is copied before any ASSERT can stop SetUp, so TearDown has it to
        // put back even when a later step of SetUp fails.
        saved_ini = ini;
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array;
        // dir then keeps the chosen name.
        char pattern[] = "/tmp/gsshoots_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
        // The tests write sfx/shoots.dat as a relative path, so changing into the scratch
        // directory decides which file LoadSFX sees; the sfx subdirectory starts empty.
        ASSERT_EQ(0, chdir(dir.c_str()));
        ASSERT_EQ(0, mkdir("sfx", 0755));
    }

    void TearDown() override
    {
        ini = saved_ini;
        EXPECT_EQ(0, chdir(old_cwd));
        // The quotes keep the mkdtemp name a single argument to rm.
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    // Writes an unpacked datafile holding one object per entry of types:
    // DAT_SAMPLE objects are short 8-bit mono samples, others raw bytes.
    static void WriteDatafile(const char* name, const std::vector<int>& types)
    {
        // F_WRITE_NOPACK writes the datafile uncompressed, which is why each object's two size
        // fields below are equal.
        PACKFILE* f = pack_fopen(name, F_WRITE_NOPACK);
        ASSERT_NE(nullptr, f);
        pack_mputl(DAT_MAGIC, f);
        pack_mputl((long)types.size(), f);
        const int len = 16;
        for (int type : types)
        {
            pack_mputl(type, f);
            if (type == DAT_SAMPLE)
            {
                // For a sample the sizes count an 8-byte header before the 16 data bytes: bits as
                // a word, frequency as a word and length as a long.
                pack_mputl(8 + len, f);
                pack_mputl(8 + len, f);
                pack_mputw(8, f);
                pack_mputw(11025, f);
                pack_mputl(len, f);
            }
            else
            {
                pack_mputl(len, f);
                pack_mputl(len, f);
            }
            // The data bytes alternate between 128 and 168, a small square wave around the
            // unsigned 8-bit midpoint.
            for (int i = 0; i < len; i++)
                pack_putc(128 + (i & 1) * 40, f);
        }
        pack_fclose(f);
    }

    static void ExpectNoVoices(const GSShoots& s)
    {
        for (int v : s.voices)
            EXPECT_EQ(-1, v);
    }

    IniData saved_ini;
    std::string dir;
    char old_cwd[1024];
};

TEST_F(ShootsDirTest, SoundOffLoadsNothing)
{
    // With sound off, LoadSFX reports success and loads nothing even though a valid nine-sample
    // file is present; both Play overloads and DestroySFX must then do nothing.
    ini.sound = 0;
    std::vector<int> nine(9, DAT_SAMPLE);
    WriteDatafile("sfx/shoots.dat", nine);
    GSShoots s;
    EXPECT_TRUE(s.LoadSFX());
    EXPECT_EQ(nullptr, s.sfx);
    ExpectNoVoices(s);
    s.Play(0, 0, 0, 0, 0);
    s.Play(3, 255, 128);
    s.DestroySFX();
    EXPECT_EQ(nullptr, s.sfx);
}

TEST_F(ShootsDirTest, MissingDatafileIsSilentSuccess)
{
    ini.sound = 1;
    GSShoots s;
    EXPECT_TRUE(s.LoadSFX());
    EXPECT_EQ(nullptr, s.sfx);
    ExpectNoVoices(s);
    // On an empty player, Play with sample 6 or with -1 must be ignored, and a second DestroySFX
    // must be harmless.
    s.Play(6, 10, 10, 0, 0);
    s.Play(-1, 10, 10, 0, 0);
    s.DestroySFX();
    s.DestroySFX();
    ExpectNoVoices(s);
}

struct DatafileCase
{
    const char* what;
    std::vector<int> types;
};

// A copy the shots cannot be played from is named and then counts as a
// missing one: the load succeeds and the shots are silent.
static void ExpectRefusedAsMissing(GSShoots& s, const std::string& shown)
{
    // The file-name message must be printed and the voice message must not; that is what tells a
    // refused file apart from a failed voice allocation.
    EXPECT_NE(std::string::npos, shown.find("Chybny soubor sfx/shoots.dat")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("Unable to allocate voices.")) << shown;
    EXPECT_EQ(nullptr, s.sfx);
    for (int v : s.voices)
        EXPECT_EQ(-1, v);
    s.Play(6, 255, 128);
    s.DestroySFX();
    EXPECT_EQ(nullptr, s.sfx);
}

TEST_F(ShootsDirTest, DatafileWithoutNineSamplesCountsAsMissing)
{
    // Nine samples are needed, so each of these is refused: too few objects, or a non-sample among
    // the first nine, whether in the middle or last.
    const std::vector<DatafileCase> cases = {
        { "eight samples", std::vector<int>(8, DAT_SAMPLE) },
        { "nothing in it", {} },
        { "object 4 not a sample",
          { DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_DATA,
            DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE } },
        { "object 8 not a sample",
          { DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE,
            DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_DATA } },
    };
    ini.sound = 1;
    for (const DatafileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDatafile("sfx/shoots.dat", c.types);
        GSShoots s;
        // CaptureStdout must start before LoadSFX so that its printed message ends up in the
        // string GetCapturedStdout returns.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(s.LoadSFX());
        ExpectRefusedAsMissing(s, testing::internal::GetCapturedStdout());
    }
}

TEST_F(ShootsDirTest, DamagedDatafileCountsAsMissing)
{
    struct DamageCase
    {
        const char* what;
        void (*damage)(const char* path);
    };
    const DamageCase cases[] = {
        { "cut to half", CutToHalf },
        { "a size turned", FlipFirstObjectSize },
    };
    ini.sound = 1;
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::WriteDatafile("sfx/shoots.dat", SampleObjects(SHOT_SAMPLES));
        // The damage is applied to a well-formed file of SHOT_SAMPLES samples, written by the
        // global WriteDatafile rather than the fixture's own, so any refusal comes from that
        // damage alone.
        c.damage("sfx/shoots.dat");
        GSShoots s;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(s.LoadSFX());
        ExpectRefusedAsMissing(s, testing::internal::GetCapturedStdout());
    }
}

// Without a sound driver the library still hands out its virtual voices.
TEST_F(ShootsDirTest, NineSamplesGetOneVoiceEach)
{
    // A tenth object of another type is accepted; only the first nine have to be samples.
    const std::vector<DatafileCase> cases = {
        { "nine samples", std::vector<int>(9, DAT_SAMPLE) },
        { "a tenth object of another type",
          { DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE,
            DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_DATA } },
    };
    ini.sound = 1;
    for (const DatafileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDatafile("sfx/shoots.dat", c.types);
        GSShoots s;
        ASSERT_TRUE(s.LoadSFX());
        ASSERT_NE(nullptr, s.sfx);
        // Each of the SHOT_SAMPLES voices must be allocated and must differ from every earlier
        // one.
        for (int i = 0; i < SHOT_SAMPLES; i++)
        {
            EXPECT_NE(-1, s.voices[i]);
            for (int j = 0; j < i; j++)
                EXPECT_NE(s.voices[j], s.voices[i]);
        }
        // DestroySFX must both free the datafile and set every voice back to -1, and a second call
        // must leave that state unchanged.
        s.DestroySFX();
        EXPECT_EQ(nullptr, s.sfx);
        ExpectNoVoices(s);
        s.DestroySFX();
        EXPECT_EQ(nullptr, s.sfx);
    }
}

// With every voice taken LoadSFX fails; what it got stays held until DestroySFX.
TEST_F(ShootsDirTest, NoVoiceLeftFailsTheLoad)
{
    ini.sound = 1;
    WriteDatafile("sfx/shoots.dat", std::vector<int>(9, DAT_SAMPLE));
    // An 8-bit mono sample of 16 frames at 11025 Hz serves only as something to allocate voices
    // for.
    SAMPLE* filler = create_sample(8, 0, 11025, 16);
    ASSERT_NE(nullptr, filler);
    std::vector<int> taken;
    // allocate_voice returns -1 once no voice is free, so this loop takes the whole pool.
    for (int v = allocate_voice(filler); v != -1; v = allocate_voice(filler))
        taken.push_back(v);
    // Free two, so the load gets the first two samples' voices and then fails.
    deallocate_voice(taken.back());
    taken.pop_back();
    deallocate_voice(taken.back());
    taken.pop_back();

    GSShoots s;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(s.LoadSFX());
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("Unable to allocate voices.")) << shown;
    // On failure the datafile stays loaded in s.
    EXPECT_NE(nullptr, s.sfx);
    EXPECT_NE(-1, s.voices[0]);
    EXPECT_NE(-1, s.voices[1]);
    for (int i = 2; i < SHOT_SAMPLES; i++)
        EXPECT_EQ(-1, s.voices[i]);

    s.DestroySFX();
    EXPECT_EQ(nullptr, s.sfx);
    ExpectNoVoices(s);
    // The filler's voices are released before the filler sample they play is destroyed.
    for (int v : taken)
        deallocate_voice(v);
    destroy_sample(filler);
}

}  // namespace
