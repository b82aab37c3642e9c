// Bad player files through the real loaders: damaged settings, map pictures
// and masks, sound datafiles and missing pictures. Each case says what the
// player sees and, where the effect is at start-up, the exit status.
#include <allegro.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <jpeglib.h>

#include <string>
#include <vector>

#include "Entry.h"
#include "GMAP.h"
#include "GMenuBack.h"
#include "GRUN.h"
#include "GSShoots.h"
#include "HScreen.h"
#include "Hload_JPG.h"
#include "library_setup.h"

namespace {

typedef std::vector<unsigned char> Bytes;

using setup::ScratchDir;

void make_parents(const std::string& path)
{
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

void write_bytes(const std::string& path, const Bytes& bytes)
{
    make_parents(path);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, Bytes(text.begin(), text.end()));
}

Bytes encode_jpeg(int w, int h)
{
    unsigned char* out = NULL;
    unsigned long outsize = 0;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outsize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(w * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        for (int x = 0; x < w; x++)
        {
            row[x * 3] = (JSAMPLE)(x * 2);
            row[x * 3 + 1] = (JSAMPLE)(cinfo.next_scanline * 2);
            row[x * 3 + 2] = 80;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + outsize);
    free(out);
    return bytes;
}

// A JPEG whose frame header claims w x h; its data ends long before that.
Bytes jpeg_claiming(int w, int h)
{
    Bytes b = encode_jpeg(16, 16);
    for (size_t i = 0; i + 8 < b.size(); i++)
        if (b[i] == 0xff && b[i + 1] == 0xc0)
        {
            b[i + 5] = (unsigned char)(h >> 8);
            b[i + 6] = (unsigned char)h;
            b[i + 7] = (unsigned char)(w >> 8);
            b[i + 8] = (unsigned char)w;
            break;
        }
    return b;
}

// A mask all of one colour, saved as a 24-bit PCX.
void write_mask(const std::string& path, int w, int h, int r, int g, int b)
{
    make_parents(path);
    BITMAP* mask = create_bitmap_ex(32, w, h);
    clear_to_color(mask, makecol32(r, g, b));
    PALETTE pal;
    get_palette(pal);
    ASSERT_EQ(0, save_pcx(path.c_str(), mask, pal));
    destroy_bitmap(mask);
}

void put16(Bytes& b, int v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}

void put32(Bytes& b, long v)
{
    put16(b, (int)(v & 0xffff));
    put16(b, (int)((v >> 16) & 0xffff));
}

Bytes encode_wav(int samples)
{
    Bytes b;
    const char* riff = "RIFF";
    b.insert(b.end(), riff, riff + 4);
    put32(b, 36 + samples);
    const char* wave = "WAVEfmt ";
    b.insert(b.end(), wave, wave + 8);
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 11025);
    put32(b, 11025);
    put16(b, 1);
    put16(b, 8);
    const char* data = "data";
    b.insert(b.end(), data, data + 4);
    put32(b, samples);
    for (int i = 0; i < samples; i++)
        b.push_back((i / 10) % 2 ? 200 : 56);
    return b;
}

bool have_dat_tool()
{
    return system("command -v dat >/dev/null 2>&1") == 0;
}

// Builds a datafile with the library's dat tool from a list of object types
// ("SAMP" or "DATA"), in that order.
void make_datafile(const std::string& path, const std::vector<std::string>& types)
{
    make_parents(path);
    write_bytes("obj.wav", encode_wav(200));
    for (size_t i = 0; i < types.size(); i++)
    {
        std::string name = "o" + std::to_string(i) + ".wav";
        system(("cp obj.wav " + name).c_str());
        std::string cmd = "dat -a -t " + types[i] + " -n0 -c0 '" + path + "' " + name + " >/dev/null 2>&1";
        ASSERT_EQ(0, system(cmd.c_str())) << cmd;
    }
}

std::string settings_text(const std::string& character, const std::string& name,
                          const std::string& tail, const std::string& mousesen)
{
    return " 32 (bpp 8,15,16,24,34)\n 1 (flipmode 0 , 1)\n 0 (resolution 0 - 640*480, 1 - 320*240)\n"
           " 1 (antialias 0, 1)\n 1 (effects 0,1)\n 1 (screen effects 0,1)\n 1 (menu effects 1,0)\n"
           " 0 (menu fading effects 1,0)\n 1 (sound 0,1)\n 255 (soundvolume 0..255)\n 1 (music 0,1)\n"
           " 255 (musicvolume 0..255)\n 1 (controls 0-keyboard, 1-keboarb & mouse)\n"
           " 0 (dame speed 0-normal...10-slow)\n " + mousesen + " (mouse sen: good: 10.0)\n"
           " 1 (immortal for 1 sec 0,1)\n 100 (cleaning after X deads good : 100, no celaning - 0)\n"
           " 0 (show fps 1,0)\n game setting\n " + character + " " + name + " " + tail + "\n";
}

// What the program may rely on after any settings file: every table index in
// range, the names terminated within their buffers, a usable turning divisor.
void expect_safe_record(const GRun& run)
{
    EXPECT_NE(nullptr, memchr(ini.playername, 0, sizeof(ini.playername)));
    EXPECT_LE(strlen(run.soldiers[0].name), (size_t)SOLDIER_NAME_LEN);
    EXPECT_GE(run.soldiers[0].character, 0);
    EXPECT_LE(run.soldiers[0].character, 2);
    EXPECT_GE(run.mapnum, 1);
    EXPECT_LE(run.mapnum, run.mapcount);
    EXPECT_GE(ini.aicount, 0);
    EXPECT_LE(ini.aicount, MAX_SOLDIERS - 1);
    EXPECT_GE(ini.levelmin, 0);
    EXPECT_LE(ini.levelmax, 3);
    EXPECT_LE(ini.levelmin, ini.levelmax);
    EXPECT_GE(ini.gamespeed, -9);
    EXPECT_TRUE(isfinite(turnsensitive));
    EXPECT_NE(0.0, turnsensitive);
}

class ReliabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL);
        hscreen.Install();
        savedini = ini;
        memset(&ini, 0, sizeof(ini));
        savedturn = turnsensitive;
        run = new GRun();
        run->mapcount = 4;
    }
    void TearDown() override
    {
        run->map.Destroy();
        delete run;
        ini = savedini;
        turnsensitive = savedturn;
    }
    GRun* run;
    ScratchDir dir;

private:
    IniData savedini;
    double savedturn;
};

// ---------------------------------------------------------------- settings

struct SettingsCase
{
    const char* what;
    std::string text;     // the .tarvo file
    int bpp;              // read colour depth; the player sees the video message for 0
    int character;        // soldier 0 after the read
    const char* name;     // soldier 0's name, or null when only its bound matters
};

std::vector<SettingsCase> settings_cases()
{
    std::string longname(500, 'x');
    std::string longline(100000, '7');
    std::vector<SettingsCase> c;
    // Nothing is read: the defaults hold.
    c.push_back({ "garbage", "\x01\x02\xff garbage\n(((\n", 32, 0, "NAME" });
    c.push_back({ "binary zeros", std::string(64, '\0'), 32, 0, "NAME" });
    // A line of 100,000 digits overflows the first number; nothing else is read.
    c.push_back({ "very long line", " " + longline + "\n", -1, 0, "NAME" });
    // The name is cut to 50 characters; the rest of the line no longer matches.
    c.push_back({ "500-character name", settings_text("1", longname, "2 5 1 1 1 0 0", "10.0"), 32, 1, NULL });
    // Out of range: brought into the tables' rows, the match starts normally.
    c.push_back({ "values out of range", settings_text("7", "Pepa", "99 55 1 1 1 9 -3", "10.0"), 32, 2, "Pepa" });
    c.push_back({ "negative values", settings_text("-4", "Pepa", "-2 -30 1 1 2 -5 -7", "-3.5"), 32, 0, "Pepa" });
    c.push_back({ "levels the wrong way round", settings_text("0", "A", "1 3 1 1 1 3 1", "10.0"), 32, 0, "A" });
    // A mouse divisor that is not a number must not reach the soldier's turning.
    c.push_back({ "mouse divisor nan", settings_text("0", "A", "1 3 1 1 1 0 0", "nan"), 32, 0, "A" });
    c.push_back({ "mouse divisor inf", settings_text("0", "A", "1 3 1 1 1 0 0", "-inf"), 32, 0, "A" });
    return c;
}

TEST_F(ReliabilityTest, DamagedSettingsFilesGiveASafeRecord)
{
    for (const SettingsCase& sc : settings_cases())
    {
        SCOPED_TRACE(sc.what);
        write_text(dir.path + "/.tarvo", sc.text);
        memset(&ini, 0, sizeof(ini));
        GRun* r = new GRun();
        r->mapcount = 4;
        EXPECT_EQ(1, load_inifile(r));
        if (sc.bpp != -1)
        {
            EXPECT_EQ(sc.bpp, ini.bpp);
        }
        EXPECT_EQ(sc.character, r->soldiers[0].character);
        if (sc.name)
        {
            EXPECT_STREQ(sc.name, r->soldiers[0].name);
        }
        expect_safe_record(*r);

        // Written back and read again, nothing the player set is lost.
        save_inifile(r);
        IniData first = ini;
        memset(&ini, 0, sizeof(ini));
        GRun* again = new GRun();
        again->mapcount = 4;
        load_inifile(again);
        expect_safe_record(*again);
        EXPECT_STREQ(r->soldiers[0].name, again->soldiers[0].name);
        EXPECT_EQ(first.aicount, ini.aicount);
        EXPECT_EQ(first.levelmin, ini.levelmin);
        EXPECT_EQ(first.levelmax, ini.levelmax);
        delete again;
        delete r;
    }
}

// Where the file cannot be read the defaults hold; the game starts normally.
TEST_F(ReliabilityTest, UnreadableSettingsGiveTheDefaults)
{
    struct HomeCase
    {
        const char* what;
        std::string home;   // empty: HOME unset
    };
    std::string longhome = dir.path;
    while (longhome.size() < PATH_MAX)
        longhome += "/" + std::string(200, 'h');
    write_text(dir.path + "/plainfile", "x");
    std::vector<HomeCase> cases = {
        { "HOME unset", "" },
        { "HOME missing", dir.path + "/nowhere" },
        { "HOME a plain file", dir.path + "/plainfile" },
        { "path longer than PATH_MAX", longhome },
    };
    for (const HomeCase& hc : cases)
    {
        SCOPED_TRACE(hc.what);
        if (hc.home.empty())
            unsetenv("HOME");
        else
            setenv("HOME", hc.home.c_str(), 1);
        memset(&ini, 0, sizeof(ini));
        GRun* r = new GRun();
        r->mapcount = 4;
        load_inifile(r);
        EXPECT_EQ(32, ini.bpp);
        EXPECT_STREQ("NAME", r->soldiers[0].name);
        EXPECT_EQ(10, ini.aicount);
        EXPECT_EQ(10.0, turnsensitive);
        delete r;
    }
    setenv("HOME", dir.path.c_str(), 1);
}

// A HOME that cannot be written at exit: the message, and save_inifile
// returns so the rest of shut-down goes on (exit status 0 after EXIT).
TEST_F(ReliabilityTest, UnwritableHomeShowsTheMessageAndReturns)
{
    write_text(dir.path + "/plainfile", "x");
    std::vector<std::string> homes = { dir.path + "/nowhere", dir.path + "/plainfile", "" };
    for (const std::string& home : homes)
    {
        SCOPED_TRACE(home.empty() ? "HOME unset" : home);
        if (home.empty())
            unsetenv("HOME");
        else
            setenv("HOME", home.c_str(), 1);
        testing::internal::CaptureStdout();
        save_inifile(run);
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, shown.find("Unable to open ini file for write!!"));
    }
    setenv("HOME", dir.path.c_str(), 1);
}

// The settings file as a directory: reading finds nothing (the defaults hold),
// and writing it fails with the message.
TEST_F(ReliabilityTest, SettingsFileThatIsADirectory)
{
    mkdir((dir.path + "/.tarvo").c_str(), 0755);
    load_inifile(run);
    expect_safe_record(*run);
    EXPECT_EQ(32, ini.bpp);
    EXPECT_STREQ("NAME", run->soldiers[0].name);
    testing::internal::CaptureStdout();
    save_inifile(run);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("Unable to open ini file for write!!"));
}

// ---------------------------------------------------------------- map files

enum PictureKind { PIC_GOOD, PIC_CUT_IN_HEADER, PIC_CUT_IN_DATA, PIC_EMPTY, PIC_NOT_JPEG, PIC_MISSING };

struct MapCase
{
    const char* what;
    PictureKind picture;
    int picw, pich;
    int maskw, maskh;            // 0: no mask file
    int r, g, b;                 // the mask's one colour
    bool music;                  // a damaged music file beside the map
    bool loads;                  // LoadMap's result; false: "Nepodarilo se nacist mapu. ", back to the menu
};

void write_picture(PictureKind kind, int w, int h)
{
    Bytes good = encode_jpeg(w, h);
    switch (kind)
    {
    case PIC_GOOD:
        write_bytes("maps/map1.jpg", good);
        break;
    case PIC_CUT_IN_HEADER:
        write_bytes("maps/map1.jpg", Bytes(good.begin(), good.begin() + 40));
        break;
    case PIC_CUT_IN_DATA:
        write_bytes("maps/map1.jpg", Bytes(good.begin(), good.begin() + good.size() * 2 / 3));
        break;
    case PIC_EMPTY:
        write_bytes("maps/map1.jpg", Bytes());
        break;
    case PIC_NOT_JPEG:
    {
        BITMAP* bmp = create_bitmap_ex(24, w, h);
        clear_to_color(bmp, makecol24(10, 200, 10));
        make_parents("maps/x");
        save_bmp("maps/map1.jpg", bmp, NULL);
        destroy_bitmap(bmp);
        break;
    }
    case PIC_MISSING:
        break;
    }
}

std::vector<MapCase> map_cases()
{
    return {
        { "whole map", PIC_GOOD, 160, 160, 160, 160, 255, 255, 255, false, true },
        { "picture cut in its header", PIC_CUT_IN_HEADER, 160, 160, 160, 160, 255, 255, 255, false, false },
        // libjpeg warns and fills the rest: the map plays with a grey bottom.
        { "picture cut in its data", PIC_CUT_IN_DATA, 160, 160, 160, 160, 255, 255, 255, false, true },
        { "empty picture", PIC_EMPTY, 160, 160, 160, 160, 255, 255, 255, false, false },
        { "picture that is a BMP", PIC_NOT_JPEG, 160, 160, 160, 160, 255, 255, 255, false, false },
        { "picture missing", PIC_MISSING, 160, 160, 160, 160, 255, 255, 255, false, false },
        { "mask missing", PIC_GOOD, 160, 160, 0, 0, 255, 255, 255, false, false },
        { "mask smaller than the picture", PIC_GOOD, 160, 160, 120, 100, 255, 255, 255, false, true },
        { "mask larger than the picture", PIC_GOOD, 160, 160, 300, 260, 255, 255, 255, false, true },
        // All border: white blocks walking there, nowhere to rise.
        { "95 rows", PIC_GOOD, 160, 95, 160, 95, 255, 255, 255, false, false },
        { "60 rows", PIC_GOOD, 160, 60, 160, 60, 255, 255, 255, false, false },
        // Unmarked colours are open ground even in the border.
        { "95 rows of unmarked ground", PIC_GOOD, 160, 95, 160, 95, 90, 90, 90, false, true },
        { "no walkable point", PIC_GOOD, 160, 160, 160, 160, 0, 0, 0, false, false },
        { "only walls", PIC_GOOD, 160, 160, 160, 160, 255, 0, 0, false, false },
        { "smaller than a soldier's margin", PIC_GOOD, 70, 70, 70, 70, 255, 255, 255, false, false },
        // Missing or damaged music: the map plays silently.
        { "damaged music", PIC_GOOD, 160, 160, 160, 160, 255, 255, 255, true, true },
    };
}

TEST_F(ReliabilityTest, DamagedMapFilesLoadOrAreRefused)
{
    for (const MapCase& mc : map_cases())
    {
        SCOPED_TRACE(mc.what);
        system("rm -rf maps");
        mkdir("maps", 0755);
        write_picture(mc.picture, mc.picw, mc.pich);
        if (mc.maskw > 0)
            write_mask("maps/map1b.pcx", mc.maskw, mc.maskh, mc.r, mc.g, mc.b);
        if (mc.music)
            write_text("maps/map1.wav", "RIFF\x10\0\0\0WAVEfmt garbage");

        testing::internal::CaptureStdout();
        bool loaded = run->map.LoadMap(1, 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(mc.loads, loaded);
        if (!loaded)
            continue;

        GMap& map = run->map;
        EXPECT_EQ(mc.picw, map.width);
        EXPECT_EQ(mc.pich, map.height);
        EXPECT_EQ(nullptr, map.mapmusic);
        int x = -1, y = -1;
        map.GetFreePos(&x, &y);
        EXPECT_TRUE(map.CanMove(x, y, 1));
        EXPECT_LE(x, map.width - 81);
        EXPECT_LE(y, map.height - 81);
        // Beyond a small mask nothing may enter.
        if (mc.maskw < mc.picw)
        {
            EXPECT_FALSE(map.CanMove(mc.maskw + 5, 5, 4));
        }
        if (mc.maskh < mc.pich)
        {
            EXPECT_FALSE(map.CanMove(5, mc.maskh + 5, 4));
        }
        // A night load of the same files darkens without trouble.
        EXPECT_TRUE(map.LoadMap(1, 2));
    }
}

// Night and day loads of the same damaged files fail the same way, and a
// failed load leaves nothing that a later Destroy would free twice.
TEST_F(ReliabilityTest, FailedMapLoadCanBeRepeatedAndDestroyed)
{
    write_picture(PIC_GOOD, 160, 160);
    write_mask("maps/map1b.pcx", 160, 160, 0, 0, 0);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(run->map.LoadMap(1, 1 + i % 2));
    run->map.Destroy();
    run->map.Destroy();
    EXPECT_EQ(nullptr, run->map.ground);
    EXPECT_EQ(nullptr, run->map.classmap);
}

// GetFreePos on a map without a walkable point must return, not draw for ever.
TEST_F(ReliabilityTest, GetFreePosReturnsOnAMapWithoutWalkablePoint)
{
    GMap& map = run->map;
    map.width = 64;
    map.height = 64;
    map.classmap = create_bitmap_ex(32, 64, 64);
    clear_to_color(map.classmap, 4);
    int x = -1, y = -1;
    map.GetFreePos(&x, &y);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
}

void decode_and_exit(const char* name)
{
    int w = 0;
    int h = 0;
    fclose(stdout);
    BITMAP* bmp = load_24BPP_jpg(name, &w, &h);
    _exit(bmp == NULL ? 0 : 3);
}

// A picture whose header claims more pixels than a bitmap can address is
// refused; the game library computes a bitmap's size in an int, so letting
// it through gives a short pixel buffer that the decoder writes past.
// Runs in a child process: a crash there fails this test, not the suite.
TEST_F(ReliabilityTest, PictureTooLargeToAddressIsRefused)
{
    write_bytes("huge.jpg", jpeg_claiming(65500, 21858));
    EXPECT_EXIT(decode_and_exit("huge.jpg"), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- datafiles

struct DatafileCase
{
    const char* what;
    std::vector<std::string> types;
};

std::vector<DatafileCase> short_datafiles()
{
    return {
        { "one sample", { "SAMP" } },
        { "two samples", { "SAMP", "SAMP" } },
        { "eight samples", { "SAMP", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP" } },
        { "data in place of a sample", { "SAMP", "DATA", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP", "SAMP" } },
        { "no samples at all", { "DATA", "DATA", "DATA" } },
    };
}

// The shot sounds refuse a datafile they cannot play from as if it were
// missing: it is named, the load succeeds, nothing stays held and the shots
// are silent.
TEST_F(ReliabilityTest, ShotSoundsRefuseAShortDatafile)
{
    if (!have_dat_tool())
        GTEST_SKIP() << "no dat tool";
    for (const DatafileCase& dc : short_datafiles())
    {
        SCOPED_TRACE(dc.what);
        system("rm -rf sfx o*.wav");
        make_datafile(dir.path + "/sfx/shoots.dat", dc.types);
        ini.sound = 1;
        GSShoots shots;
        testing::internal::CaptureStdout();
        bool ok = shots.LoadSFX();
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        EXPECT_NE(std::string::npos, shown.find("Chybny soubor sfx/shoots.dat")) << shown;
        EXPECT_EQ(nullptr, shots.sfx);
        EXPECT_EQ(std::string::npos, shown.find("Unable to allocate voices."));
        for (int i = 0; i < SHOT_SAMPLES; i++)
        {
            EXPECT_EQ(-1, shots.voices[i]);
            shots.Play(i, 255, 128);
        }
        shots.DestroySFX();
    }
}

void play_menu_sounds_and_exit(GMenuBack& back)
{
    back.Start();
    back.Click();
    back.Screen();
    back.Stop();
    _exit(0);
}

// The menu sounds come only from a datafile whose first three objects are
// samples; any other is treated like a missing one (silent menus, no crash).
// Start, Click, Screen and Stop run in a child process, so a crash shows as
// this test failing.
TEST_F(ReliabilityTest, MenuSoundsIgnoreAShortDatafile)
{
    if (!have_dat_tool())
        GTEST_SKIP() << "no dat tool";
    write_bytes("gfx/other/menu.jpg", encode_jpeg(16, 16));
    std::vector<DatafileCase> cases = {
        { "one sample", { "SAMP" } },
        { "two samples", { "SAMP", "SAMP" } },
        { "data in place of the loop", { "SAMP", "DATA", "SAMP" } },
        { "no samples", { "DATA", "DATA", "DATA" } },
    };
    for (const DatafileCase& dc : cases)
    {
        SCOPED_TRACE(dc.what);
        system("rm -rf sfx o*.wav");
        make_datafile(dir.path + "/sfx/menu.dat", dc.types);
        ini.music = 1;
        GMenuBack back;
        ASSERT_TRUE(back.LoadGFX());
        if (back.sfx != NULL)
        {
            int samples = 0;
            while (samples < 3 && back.sfx[samples].type == DAT_SAMPLE && back.sfx[samples].dat)
                samples++;
            EXPECT_EQ(3, samples) << "a datafile without three samples was kept";
        }
        EXPECT_EXIT(play_menu_sounds_and_exit(back), ::testing::ExitedWithCode(0), "");
        back.Destroy();
    }
}

// ---------------------------------------------------------------- pictures

std::string data_tree()
{
    const char* env = getenv("TARVO_DATA");
    std::vector<std::string> places;
    if (env)
        places.push_back(env);
    places.push_back("../data");
    places.push_back("data");
    for (const std::string& p : places)
    {
        struct stat st;
        if (stat((p + "/gfx/font").c_str(), &st) == 0)
        {
            char* full = realpath(p.c_str(), NULL);
            std::string result = full ? full : p;
            free(full);
            return result;
        }
    }
    return "";
}

// Looked up from the directory the tests start in, before any test moves.
const std::string initial_data_tree = data_tree();

// One missing picture makes GRun::LoadGFX fail with the file in errch: at
// start-up "Failed in loading GFX !\n  File <name> is missing\n", status 0.
TEST_F(ReliabilityTest, MissingPictureFailsTheStartUpLoad)
{
    std::string data = initial_data_tree;
    if (data.empty())
        GTEST_SKIP() << "no generated data tree (set TARVO_DATA)";
    struct stat st;
    if (stat("/usr/share/tarvo", &st) == 0 || stat("/usr/local/share/tarvo", &st) == 0)
        GTEST_SKIP() << "an installed data tree would supply the missing file";

    struct MissingCase
    {
        const char* what;
        const char* file;
    };
    std::vector<MissingCase> cases = {
        { "a glyph of the menu font", "gfx/font/K.BMP" },
        { "a view icon", "gfx/view/V3.bmp" },
        { "a corpse picture", "gfx/deads/DEAD23.BMP" },
        { "the pause picture", "gfx/other/pause.bmp" },
        { "the in-game fonts", "gfx/view/fonts.dat" },
    };
    ini.sound = 0;
    ini.music = 0;
    for (const MissingCase& mc : cases)
    {
        SCOPED_TRACE(mc.what);
        if (stat((data + "/" + mc.file).c_str(), &st) != 0)
        {
            ADD_FAILURE() << mc.file << " is not in the data tree";
            continue;
        }
        system("rm -rf gfx");
        ASSERT_EQ(0, system(("cp -rs '" + data + "/gfx' gfx").c_str()));
        remove(mc.file);
        errch[0] = 0;
        GRun* r = new GRun();
        r->daynight = 1;
        testing::internal::CaptureStdout();
        bool ok = r->LoadGFX();
        std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_NE(nullptr, memchr(errch, 0, sizeof(errch)));
        EXPECT_NE(std::string::npos, std::string(mc.file).find(errch)) << "errch: " << errch;
        EXPECT_NE(0, errch[0]);
        EXPECT_FALSE(shown.empty());
        r->Destroy();
        delete r;
    }
}

}  // namespace
