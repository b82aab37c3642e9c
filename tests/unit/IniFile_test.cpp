#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits.h>
#include <locale.h>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <vector>

#include "Entry.h"
#include "GRUN.h"
#include "IniFile.h"
#include "HScreen.h"

// This program's own fsync stands in for the C library's, so that a test can
// make it fail as some file systems do, after the first fsync_successes
// calls; 0 lets the real one run.
static int fsync_failure = 0;
static int fsync_successes = 0;

extern "C" int fsync(int fd)
{
    if (fsync_failure != 0 && fsync_successes-- <= 0)
    {
        errno = fsync_failure;
        return -1;
    }
    return (int)syscall(SYS_fsync, fd);
}

// Likewise for listing a file's extended attributes, as on a file system
// without them; or with one more name after the file's own, as the NFSv4
// client lists system.nfs4_acl on every file of a server with ACLs.
static int listxattr_failure = 0;
static const char* listxattr_extra = NULL;

extern "C" ssize_t listxattr(const char* path, char* list, size_t size)
{
    if (listxattr_failure != 0)
    {
        errno = listxattr_failure;
        return -1;
    }
    size_t extra = listxattr_extra != NULL ? strlen(listxattr_extra) + 1 : 0;
    ssize_t own = (ssize_t)syscall(SYS_listxattr, path, list, size == 0 ? 0 : size - std::min(size, extra));
    if (own < 0 && errno == ENOTSUP && extra > 0)
        own = 0;
    if (own < 0 || extra == 0)
        return own;
    if (size == 0)
        return own + (ssize_t)extra;
    if ((size_t)own + extra > size)
    {
        errno = ERANGE;
        return -1;
    }
    memcpy(list + own, listxattr_extra, extra);
    return own + (ssize_t)extra;
}

namespace {

// The file the defaults are written as.
const char* const DEFAULT_FILE =
    " 32 (bpp 8,15,16,24,34)\n"
    " 1 (flipmode 0 , 1)\n"
    " 0 (resolution 0 - 640*480, 1 - 320*240)\n"
    " 1 (antialias 0, 1)\n"
    " 1 (effects 0,1)\n"
    " 1 (screen effects 0,1)\n"
    " 1 (menu effects 1,0)\n"
    " 0 (menu fading effects 1,0)\n"
    " 1 (sound 0,1)\n"
    " 255 (soundvolume 0..255)\n"
    " 1 (music 0,1)\n"
    " 255 (musicvolume 0..255)\n"
    " 1 (controls 0-keyboard, 1-keboarb & mouse)\n"
    " 0 (dame speed 0-normal...10-slow)\n"
    " 10.000000 (mouse sen: good: 10.0)\n"
    " 1 (immortal for 1 sec 0,1)\n"
    " 100 (cleaning after X deads good : 100, no celaning - 0)\n"
    " 0 (show fps 1,0)\n"
    " game setting\n"
    " 0 NAME 1 10 1 1 1 0 0\n";

// Values for a hand-made settings file, in the file's order.
struct FileValues
{
    int bpp = 32, flipmode = 1, resolution = 0, antialias = 1;
    int effects = 1, screeneffects = 1, menueffects = 1, menufading = 0;
    int sound = 1, soundvolume = 255, music = 1, musicvolume = 255;
    int controls = 1, gamespeed = 0;
    const char* mousesen = "10.000000";
    int immortal = 1, cleaning = 100, showfps = 0;
    int character = 0;
    std::string name = "NAME";
    int mapnum = 1, aicount = 10, autorun = 1, director = 1, daynight = 1;
    int levelmin = 0, levelmax = 0;
};

// The values of the file in its order, block 6's on one line.
enum Field
{
    BPP, FLIPMODE, RESOLUTION, ANTIALIAS,
    EFFECTS, SCREENEFFECTS, MENUEFFECTS, MENUFADING,
    SOUND, SOUNDVOLUME, MUSIC, MUSICVOLUME,
    CONTROLS, GAMESPEED, MOUSESEN,
    IMMORTAL, CLEANING, SHOWFPS,
    CHARACTER, NAME, MAPNUM, AICOUNT, AUTORUN, DIRECTOR, DAYNIGHT, LEVELMIN, LEVELMAX,
    FIELD_COUNT
};

// What follows each value in the file; each value has one blank before it.
const char* const AFTER_VALUE[FIELD_COUNT] = {
    " (bpp 8,15,16,24,34)\n", " (flipmode 0 , 1)\n",
    " (resolution 0 - 640*480, 1 - 320*240)\n", " (antialias 0, 1)\n",
    " (effects 0,1)\n", " (screen effects 0,1)\n", " (menu effects 1,0)\n",
    " (menu fading effects 1,0)\n",
    " (sound 0,1)\n", " (soundvolume 0..255)\n", " (music 0,1)\n", " (musicvolume 0..255)\n",
    " (controls 0-keyboard, 1-keboarb & mouse)\n", " (dame speed 0-normal...10-slow)\n",
    " (mouse sen: good: 10.0)\n",
    " (immortal for 1 sec 0,1)\n", " (cleaning after X deads good : 100, no celaning - 0)\n",
    " (show fps 1,0)\n game setting\n",
    "", "", "", "", "", "", "", "", "\n",
};

// The file holding these texts as its values; ends, when given, receives the
// offset just after each value.
std::string FileText(const std::vector<std::string>& values, std::vector<size_t>* ends = nullptr)
{
    std::string text;
    for (int i = 0; i < FIELD_COUNT; i++)
    {
        text += " " + values[i];
        if (ends != nullptr)
            ends->push_back(text.size());
        text += AFTER_VALUE[i];
    }
    return text;
}

std::string FileText(const FileValues& v)
{
    auto n = [](int value) { return std::to_string(value); };
    return FileText({ n(v.bpp), n(v.flipmode), n(v.resolution), n(v.antialias),
                      n(v.effects), n(v.screeneffects), n(v.menueffects), n(v.menufading),
                      n(v.sound), n(v.soundvolume), n(v.music), n(v.musicvolume),
                      n(v.controls), n(v.gamespeed), v.mousesen,
                      n(v.immortal), n(v.cleaning), n(v.showfps),
                      n(v.character), v.name, n(v.mapnum), n(v.aicount), n(v.autorun),
                      n(v.director), n(v.daynight), n(v.levelmin), n(v.levelmax) });
}

// The record's fields in the file's order, as text, so that a difference
// shows which field it is in.
std::vector<std::string> RecordInFileOrder(const IniData& r)
{
    auto n = [](int value) { return std::to_string(value); };
    char sen[32];
    snprintf(sen, sizeof(sen), "%g", r.mousesen);
    return { n(r.bpp), n(r.flipmode), n(r.resolution), n(r.antialias),
             n(r.effects), n(r.screeneffects), n(r.menueffects), n(r.menufading),
             n(r.sound), n(r.soundvolume), n(r.music), n(r.musicvolume),
             n(r.controls), n(r.gamespeed), sen,
             n(r.immortal), n(r.cleaning), n(r.showfps),
             n(r.playercharacter), r.playername, n(r.mapnum), n(r.aicount), n(r.autorun),
             n(r.director), n(r.daynight), n(r.levelmin), n(r.levelmax) };
}

// A fresh HOME for the settings file, a zeroed ini as at start-up, and a run
// that knows three maps.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* home = getenv("HOME");
        had_home = home != NULL;
        if (had_home)
            old_home = home;
        char pattern[] = "/tmp/tarvo_home_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        setenv("HOME", dir.c_str(), 1);
        path = dir + "/.tarvo";

        memset(&ini, 0, sizeof(ini));
        turnsensitive = -1.0;
        saved_fade = hscreen.fadeEnabled;
        saved_aa = hscreen.antiAlias;
        saved_fps = hscreen.showFps;
        run.reset(new GRun());
        run->mapcount = 3;
    }

    void TearDown() override
    {
        run.reset();
        hscreen.fadeEnabled = saved_fade;
        hscreen.antiAlias = saved_aa;
        hscreen.showFps = saved_fps;
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    void WriteFile(const std::string& text)
    {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, f);
        fputs(text.c_str(), f);
        fclose(f);
    }

    std::string ReadFile() { return ReadFile(path); }

    std::string ReadFile(const std::string& name)
    {
        std::string text;
        FILE* f = fopen(name.c_str(), "r");
        if (f == NULL)
            return "<missing>";
        int c;
        while ((c = fgetc(f)) != EOF)
            text += (char)c;
        fclose(f);
        return text;
    }

    void Load()
    {
        EXPECT_EQ(1, load_inifile(run.get()));
    }

    // The record as read when there is no file.
    IniData Defaults()
    {
        unlink(path.c_str());
        memset(&ini, 0, sizeof(ini));
        Load();
        return ini;
    }

    bool had_home = false;
    std::string old_home;
    std::string dir;
    std::string path;
    bool saved_fade = false, saved_aa = false, saved_fps = false;
    std::unique_ptr<GRun> run;
};

TEST_F(SettingsTest, MissingFileGivesDefaults)
{
    ini.killme = 1;
    Load();
    EXPECT_EQ(32, ini.bpp);
    EXPECT_EQ(1, ini.sound);
    EXPECT_EQ(255, ini.soundvolume);
    EXPECT_EQ(1, ini.music);
    EXPECT_EQ(255, ini.musicvolume);
    EXPECT_EQ(1, ini.controls);
    EXPECT_EQ(0, ini.playercharacter);
    EXPECT_STREQ("NAME", ini.playername);
    EXPECT_EQ(1, ini.mapnum);
    EXPECT_EQ(10, ini.aicount);
    EXPECT_EQ(1, ini.autorun);
    EXPECT_EQ(1, ini.director);
    EXPECT_EQ(1, ini.daynight);
    EXPECT_EQ(1, ini.effects);
    EXPECT_EQ(1, ini.screeneffects);
    EXPECT_EQ(1, ini.menueffects);
    EXPECT_EQ(1, ini.killme);
    EXPECT_EQ(1, ini.flipmode);
    EXPECT_EQ(100, ini.cleaning);
    EXPECT_EQ(0, ini.resolution);
    EXPECT_EQ(1, ini.antialias);
    EXPECT_EQ(1, ini.immortal);
    EXPECT_EQ(0, ini.showfps);
    EXPECT_EQ(0, ini.menufading);
    EXPECT_EQ(10.0f, ini.mousesen);
    EXPECT_EQ(0, ini.levelmin);
    EXPECT_EQ(0, ini.levelmax);
    EXPECT_EQ(0, ini.gamespeed);

    EXPECT_EQ(10.0, turnsensitive);
    EXPECT_TRUE(run->view.director);
    EXPECT_TRUE(run->autorun);
    EXPECT_EQ(1, run->mapnum);
    EXPECT_STREQ("NAME", run->soldiers[0].name);
    EXPECT_EQ(0, run->soldiers[0].character);
    EXPECT_EQ(1, run->daynight);
    EXPECT_TRUE(run->dayeffects);
    EXPECT_TRUE(run->nighteffects);
    EXPECT_TRUE(run->killme);
    EXPECT_TRUE(hscreen.fadeEnabled);
    EXPECT_TRUE(hscreen.antiAlias);
    EXPECT_FALSE(hscreen.showFps);
}

TEST_F(SettingsTest, DefaultsAreWrittenAsTheTwentyLineFile)
{
    Load();
    save_inifile(run.get());
    EXPECT_EQ(DEFAULT_FILE, ReadFile());
}

TEST_F(SettingsTest, WrittenFileReadsBackTheSameValues)
{
    FileValues v;
    v.bpp = 16; v.flipmode = 0; v.resolution = 1; v.antialias = 0;
    v.effects = 0; v.screeneffects = 0; v.menueffects = 0; v.menufading = 1;
    v.sound = 0; v.soundvolume = 17; v.music = 0; v.musicvolume = 33;
    v.controls = 1; v.gamespeed = 7; v.mousesen = "4.500000";
    v.immortal = 0; v.cleaning = 0; v.showfps = 1;
    v.character = 2; v.name = "Karel"; v.mapnum = 3; v.aicount = 19;
    v.autorun = 0; v.director = 0; v.daynight = 2; v.levelmin = 1; v.levelmax = 3;
    std::string text = FileText(v);
    WriteFile(text);
    Load();
    EXPECT_EQ(16, ini.bpp);
    EXPECT_EQ(1, ini.resolution);
    EXPECT_EQ(1, ini.menufading);
    EXPECT_EQ(17, ini.soundvolume);
    EXPECT_EQ(33, ini.musicvolume);
    EXPECT_EQ(7, ini.gamespeed);
    EXPECT_EQ(4.5f, ini.mousesen);
    EXPECT_EQ(0, ini.cleaning);
    EXPECT_EQ(19, ini.aicount);
    EXPECT_EQ(1, ini.levelmin);
    EXPECT_EQ(3, ini.levelmax);
    EXPECT_EQ(4.5, turnsensitive);
    EXPECT_FALSE(run->view.director);
    EXPECT_FALSE(run->autorun);
    EXPECT_EQ(3, run->mapnum);
    EXPECT_STREQ("Karel", run->soldiers[0].name);
    EXPECT_EQ(2, run->soldiers[0].character);
    EXPECT_EQ(2, run->daynight);
    EXPECT_FALSE(run->dayeffects);
    EXPECT_FALSE(run->nighteffects);
    EXPECT_FALSE(hscreen.fadeEnabled);
    EXPECT_FALSE(hscreen.antiAlias);
    EXPECT_TRUE(hscreen.showFps);

    save_inifile(run.get());
    EXPECT_EQ(text, ReadFile());
}

// What the menus change goes back into the file; autorun and director do not.
TEST_F(SettingsTest, SavingCopiesTheMenusChangesBack)
{
    FileValues v;
    v.autorun = 0;
    v.director = 0;
    WriteFile(FileText(v));
    Load();
    strcpy(run->soldiers[0].name, "Pepa");
    run->soldiers[0].character = 1;
    run->mapnum = 2;
    run->daynight = 2;
    run->killme = true;
    run->autorun = true;
    run->view.director = true;
    save_inifile(run.get());

    EXPECT_EQ(1, ini.killme);
    v.name = "Pepa";
    v.character = 1;
    v.mapnum = 2;
    v.daynight = 2;
    EXPECT_EQ(FileText(v), ReadFile());
}

struct NoValueCase
{
    const char* what;
    std::string text;
};

TEST_F(SettingsTest, FileGivingNoValueReadsAsTheDefaults)
{
    const std::vector<std::string> defaults = RecordInFileOrder(Defaults());
    const NoValueCase cases[] = {
        { "empty", "" },
        { "blank lines", "\n \n\t\n" },
        { "garbage", "\x01\x02\xff garbage\n(((\n" },
        { "binary zeros", std::string(64, '\0') },
        { "a sign without its number", " -" },
    };
    for (const NoValueCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(c.text);
        memset(&ini, 0, sizeof(ini));
        run.reset(new GRun());
        run->mapcount = 3;
        Load();
        EXPECT_EQ(defaults, RecordInFileOrder(ini));
        EXPECT_STREQ("NAME", run->soldiers[0].name);
        EXPECT_EQ(1, run->mapnum);
        EXPECT_EQ(10.0, turnsensitive);
        EXPECT_TRUE(run->dayeffects);
        EXPECT_TRUE(run->autorun);
        EXPECT_TRUE(run->view.director);
    }
}

// ~/.tarvo as a link to a null device reads nothing at all. The node is the
// test's own, not the machine's.
TEST_F(SettingsTest, LinkToANullDeviceReadsAsTheDefaults)
{
    const std::vector<std::string> defaults = RecordInFileOrder(Defaults());
    const std::string node = dir + "/null";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << strerror(errno);
    ASSERT_EQ(0, symlink(node.c_str(), path.c_str()));
    FILE* probe = fopen(path.c_str(), "r");
    if (probe == NULL)
        GTEST_SKIP() << "the device node cannot be opened here: " << strerror(errno);
    fclose(probe);
    memset(&ini, 0, sizeof(ini));
    Load();
    EXPECT_EQ(defaults, RecordInFileOrder(ini));
}

// Each differs from its default; the two negative ones are no number while
// only their sign is there.
const std::vector<std::string> VALUES_NOT_DEFAULT = {
    "8", "0", "1", "0",
    "0", "0", "0", "1",
    "0", "7", "0", "9",
    "0", "-5", "-4",
    "0", "5", "1",
    "2", "K", "3", "7", "0", "0", "2", "2", "3",
};

// The record read from the first `bytes` of the file holding values (each
// ending at ends): the values held whole, the defaults for the rest.
std::vector<std::string> ReadUpTo(size_t bytes, const std::vector<std::string>& defaults,
                                  const std::vector<std::string>& values,
                                  const std::vector<size_t>& ends)
{
    std::vector<std::string> expected = defaults;
    for (int i = 0; i < FIELD_COUNT; i++)
        if (ends[i] <= bytes)
            expected[i] = values[i];
    // A highest level not read is raised to the lowest one read.
    if (ends[LEVELMIN] <= bytes && ends[LEVELMAX] > bytes)
        expected[LEVELMAX] = expected[LEVELMIN];
    return expected;
}

// Cut at every byte, a file gives the values it holds whole and the defaults
// for the rest.
TEST_F(SettingsTest, FileCutShortKeepsTheDefaultsForWhatItLacks)
{
    const std::vector<std::string> defaults = RecordInFileOrder(Defaults());
    const std::vector<std::string>& values = VALUES_NOT_DEFAULT;
    std::vector<size_t> ends;
    const std::string text = FileText(values, &ends);
    for (size_t cut = 0; cut <= text.size(); cut++)
    {
        SCOPED_TRACE(testing::Message() << "the first " << cut << " bytes");
        WriteFile(text.substr(0, cut));
        const std::vector<std::string> expected = ReadUpTo(cut, defaults, values, ends);
        memset(&ini, 0, sizeof(ini));
        Load();
        EXPECT_EQ(expected, RecordInFileOrder(ini));
    }
}

// A file whose read fails once, with EIO as a flaky network home gives it,
// after its first `good` bytes; read on, it gives the rest, as a file whose
// trouble passed does.
struct FlakyFile
{
    std::string text;
    size_t good;
    size_t at = 0;
    bool failed = false;

    static ssize_t Read(void* cookie, char* buffer, size_t size)
    {
        FlakyFile* file = static_cast<FlakyFile*>(cookie);
        if (file->at == file->good && !file->failed)
        {
            file->failed = true;
            errno = EIO;
            return -1;
        }
        size_t end = file->failed ? file->text.size() : file->good;
        size_t n = std::min(size, end - file->at);
        memcpy(buffer, file->text.data() + file->at, n);
        file->at += n;
        return (ssize_t)n;
    }
};

// A read that fails after the first bytes of the file ends the reading
// there: the values read whole are kept and the rest keep their defaults,
// as for a file cut short at that byte. None lands in another's place.
TEST_F(SettingsTest, ReadErrorEndsTheReadingWhereItCame)
{
    const std::vector<std::string> defaults = RecordInFileOrder(Defaults());
    const std::vector<std::string>& values = VALUES_NOT_DEFAULT;
    std::vector<size_t> ends;
    const std::string text = FileText(values, &ends);
    for (size_t good = 0; good <= text.size(); good++)
    {
        SCOPED_TRACE(testing::Message() << "the read failing after " << good << " bytes");
        FlakyFile file{ text, good };
        cookie_io_functions_t io = { FlakyFile::Read, NULL, NULL, NULL };
        FILE* f = fopencookie(&file, "r", io);
        ASSERT_NE(nullptr, f);
        const std::vector<std::string> expected = ReadUpTo(good, defaults, values, ends);
        memset(&ini, 0, sizeof(ini));
        load_inifile_from(run.get(), f);
        fclose(f);
        EXPECT_EQ(expected, RecordInFileOrder(ini));
    }
}

struct EditedCase
{
    const char* what;
    const char* from;
    const char* to;
    const char* effects;
};

// A scan stops at its first mismatch and the next one starts on that
// character; what no scan reaches keeps its default.
TEST_F(SettingsTest, EditedFirstCommentStopsTheScans)
{
    const std::vector<std::string> defaults = RecordInFileOrder(Defaults());
    const EditedCase cases[] = {
        { "digit where the comment differs", "24,34)", "24,32)", "2" },
        { "letter where the comment differs", "(bpp 8", "(BPP 8", "1" },
        { "comment removed: the next value is a digit", " (bpp 8,15,16,24,34)", "", "0" },
    };
    for (const EditedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileValues v;
        v.bpp = 16;
        v.flipmode = 0;
        v.sound = 0;
        v.name = "Pepa";
        std::string text = FileText(v);
        size_t at = text.find(c.from);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, strlen(c.from), c.to);
        WriteFile(text);
        memset(&ini, 0, sizeof(ini));
        Load();
        std::vector<std::string> expected = defaults;
        expected[BPP] = "16";
        expected[EFFECTS] = c.effects;
        EXPECT_EQ(expected, RecordInFileOrder(ini));
    }
}

struct NameCase
{
    std::string typed;  // soldier 0's name as the settings menu left it
    std::string read;   // the name the next start reads
};

// Every name the settings menu lets one type, the empty one included, reads
// back with the rest of the game line in place; the file written reads back as
// itself.
TEST_F(SettingsTest, MenuNamesReadBackWithTheGameLine)
{
    const NameCase cases[] = {
        { "", "NAME" },
        { "K", "K" },
        { "<>-.", "<>-." },
        { "3", "3" },
        { "-1", "-1" },
        { std::string(SOLDIER_NAME_LEN, 'Z'), std::string(SOLDIER_NAME_LEN, 'Z') },
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE("name '" + c.typed + "'");
        Defaults();
        snprintf(run->soldiers[0].name, sizeof(run->soldiers[0].name), "%s", c.typed.c_str());
        run->soldiers[0].character = 2;
        run->mapnum = 3;
        run->daynight = 2;
        ini.aicount = 7;
        ini.autorun = 0;
        ini.levelmin = 1;
        ini.levelmax = 3;
        save_inifile(run.get());
        std::vector<std::string> expected = RecordInFileOrder(ini);
        expected[NAME] = c.read;
        const std::string text = ReadFile();

        memset(&ini, 0, sizeof(ini));
        run.reset(new GRun());
        run->mapcount = 3;
        Load();
        EXPECT_EQ(expected, RecordInFileOrder(ini));
        EXPECT_EQ(c.read, run->soldiers[0].name);
        EXPECT_EQ(3, run->mapnum);
        save_inifile(run.get());
        EXPECT_EQ(text, ReadFile());
    }
}

struct MapnumCase
{
    int mapnum;
    int expected;
};

TEST_F(SettingsTest, MapNumberOutsideTheMapsBecomesOne)
{
    const MapnumCase cases[] = { { 0, 1 }, { -2, 1 }, { 4, 1 }, { 1, 1 }, { 2, 2 }, { 3, 3 } };
    for (const MapnumCase& c : cases)
    {
        SCOPED_TRACE(c.mapnum);
        FileValues v;
        v.mapnum = c.mapnum;
        WriteFile(FileText(v));
        run->mapnum = 99;
        Load();
        EXPECT_EQ(c.expected, run->mapnum);
        EXPECT_EQ(c.mapnum, ini.mapnum);
    }
}

struct TurnCase
{
    int controls;
    const char* mousesen;
    double expected;
};

TEST_F(SettingsTest, TurnSensitivityFollowsControlsAndMouse)
{
    const TurnCase cases[] = {
        { 0, "4.5", 10.0 },
        { 1, "0.0", 10.0 },
        { 1, "4.5", 4.5 },
        { 1, "0.25", 0.25 },
        { 1, "-4.5", -4.5 },
        // A divisor this small or not a number leaves no finite turn.
        { 1, "0.001", 10.0 },
        { 1, "nan", 10.0 },
        { 1, "inf", 10.0 },
        { 2, "4.5", 10.0 },
    };
    for (const TurnCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.controls << " " << c.mousesen);
        FileValues v;
        v.controls = c.controls;
        v.mousesen = c.mousesen;
        WriteFile(FileText(v));
        Load();
        EXPECT_EQ(c.expected, turnsensitive);
    }
}

struct EffectsCase
{
    int bpp;
    int effects;
    bool day;
    bool night;
};

TEST_F(SettingsTest, EightBitColourHasNoDayEffects)
{
    const EffectsCase cases[] = {
        { 8, 1, false, true },
        { 8, 0, false, false },
        { 16, 1, true, true },
        { 32, 0, false, false },
        { 32, 2, true, true },
    };
    for (const EffectsCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bpp " << c.bpp << " effects " << c.effects);
        FileValues v;
        v.bpp = c.bpp;
        v.effects = c.effects;
        WriteFile(FileText(v));
        Load();
        EXPECT_EQ(c.day, run->dayeffects);
        EXPECT_EQ(c.night, run->nighteffects);
    }
}

struct ClampCase
{
    const char* what;
    int character, aicount, levelmin, levelmax, gamespeed, daynight;
    int want_character, want_aicount, want_levelmin, want_levelmax, want_gamespeed, want_daynight;
};

TEST_F(SettingsTest, OutOfRangeValuesAreBroughtIntoRange)
{
    const ClampCase cases[] = {
        { "in range",         2, 19, 1, 3, 10, 2,      2, 19, 1, 3, 10, 2 },
        { "too high",         3, 20, 4, 9, 5000, 3,    2, 19, 3, 3, 1000, 2 },
        { "negative",        -1, -3, -2, -1, -10, -1,  0, 0, 0, 0, -9, 1 },
        { "levels crossed",   0, 10, 3, 1, 0, 1,       0, 10, 3, 3, 0, 1 },
        { "fastest timer",    0, 0, 0, 0, -9, 0,       0, 0, 0, 0, -9, 1 },
    };
    for (const ClampCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileValues v;
        v.character = c.character;
        v.aicount = c.aicount;
        v.levelmin = c.levelmin;
        v.levelmax = c.levelmax;
        v.gamespeed = c.gamespeed;
        v.daynight = c.daynight;
        WriteFile(FileText(v));
        Load();
        EXPECT_EQ(c.want_character, ini.playercharacter);
        EXPECT_EQ(c.want_character, run->soldiers[0].character);
        EXPECT_EQ(c.want_aicount, ini.aicount);
        EXPECT_EQ(c.want_levelmin, ini.levelmin);
        EXPECT_EQ(c.want_levelmax, ini.levelmax);
        EXPECT_EQ(c.want_gamespeed, ini.gamespeed);
        EXPECT_EQ(c.want_daynight, ini.daynight);
        EXPECT_EQ(c.want_daynight, run->daynight);
    }
}

// The player's locale writes numbers with a decimal comma; the file keeps the
// point either way. The locale is compiled into a private directory, so the
// machine needs only the locale sources.
class SettingsInCommaLocaleTest : public SettingsTest
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/tarvo_locale_XXXXXX";
        if (mkdtemp(pattern) == NULL)
            return;
        localeDir = pattern;
        std::string cmd = "localedef -i de_DE -f UTF-8 '" + localeDir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (system(cmd.c_str()) != 0)
            return;
        setenv("LOCPATH", localeDir.c_str(), 1);
        available = setlocale(LC_ALL, "de_DE.UTF-8") != NULL;
        setlocale(LC_ALL, "C");
    }

    static void TearDownTestSuite()
    {
        unsetenv("LOCPATH");
        if (!localeDir.empty())
        {
            std::string cmd = "rm -rf '" + localeDir + "'";
            EXPECT_EQ(0, system(cmd.c_str()));
        }
    }

    void SetUp() override
    {
        if (!available)
            GTEST_SKIP() << "no de_DE locale could be compiled (localedef or the locales package missing)";
        SettingsTest::SetUp();
        ASSERT_NE(nullptr, setlocale(LC_ALL, "de_DE.UTF-8"));
        char probe[32];
        snprintf(probe, sizeof(probe), "%f", 10.5);
        ASSERT_STREQ("10,500000", probe);
    }

    void TearDown() override
    {
        if (!available)
            return;
        setlocale(LC_ALL, "C");
        SettingsTest::TearDown();
    }

    static std::string localeDir;
    static bool available;
};

std::string SettingsInCommaLocaleTest::localeDir;
bool SettingsInCommaLocaleTest::available = false;

TEST_F(SettingsInCommaLocaleTest, DefaultsAreWrittenWithAPoint)
{
    Load();
    save_inifile(run.get());
    EXPECT_EQ(DEFAULT_FILE, ReadFile());
}

// The whole file is read, not only up to the decimal sign, and written back
// byte for byte.
TEST_F(SettingsInCommaLocaleTest, FileWithAPointReadsBackWhole)
{
    FileValues v;
    v.mousesen = "4.500000";
    v.immortal = 0; v.cleaning = 50; v.showfps = 1;
    v.character = 1; v.name = "Karel"; v.mapnum = 3; v.aicount = 7;
    v.autorun = 0; v.daynight = 2; v.levelmin = 1; v.levelmax = 2;
    std::string text = FileText(v);
    WriteFile(text);
    Load();
    EXPECT_EQ(4.5f, ini.mousesen);
    EXPECT_EQ(4.5, turnsensitive);
    EXPECT_EQ(0, ini.immortal);
    EXPECT_EQ(50, ini.cleaning);
    EXPECT_EQ(1, ini.showfps);
    EXPECT_STREQ("Karel", run->soldiers[0].name);
    EXPECT_EQ(3, run->mapnum);
    EXPECT_EQ(7, ini.aicount);
    EXPECT_EQ(2, run->daynight);
    EXPECT_EQ(1, ini.levelmin);
    EXPECT_EQ(2, ini.levelmax);

    save_inifile(run.get());
    EXPECT_EQ(text, ReadFile());
    char probe[32];
    snprintf(probe, sizeof(probe), "%f", 10.5);
    EXPECT_STREQ("10,500000", probe) << "the player's locale is left as it was";
}

// A name longer than the buffers is cut to fit each of them.
TEST_F(SettingsTest, LongNameIsBounded)
{
    FileValues v;
    v.name = std::string(70, 'A');
    WriteFile(FileText(v));
    Load();
    EXPECT_EQ(std::string(59, 'A'), ini.playername);
    EXPECT_EQ(std::string(SOLDIER_NAME_LEN, 'A'), run->soldiers[0].name);
    // The eleven letters left over stop the scan of the number after the name.
    EXPECT_EQ(1, ini.mapnum);
    EXPECT_EQ(10, ini.aicount);
    EXPECT_EQ(1, run->mapnum);
}

TEST_F(SettingsTest, UnsetHomeReadsDefaultsAndCannotWrite)
{
    unsetenv("HOME");
    Load();
    EXPECT_EQ(32, ini.bpp);
    EXPECT_STREQ("NAME", ini.playername);
    testing::internal::CaptureStdout();
    save_inifile(run.get());
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("Unable to open ini file for write!!")) << shown;
    EXPECT_EQ("<missing>", ReadFile());
}

TEST_F(SettingsTest, UnwritableFileIsReported)
{
    Load();
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));  // a directory where the file should be
    testing::internal::CaptureStdout();
    save_inifile(run.get());
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, shown.find("Unable to open ini file for write!!")) << shown;
    rmdir(path.c_str());
}


// Names in a directory, "." and ".." left out.
std::vector<std::string> DirectoryNames(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == NULL)
        return names;
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    closedir(d);
    return names;
}

// Every write to a regular file past the first room bytes fails while it is
// in force, as on a full disk or a spent quota (the signal a write past the
// limit sends is ignored).
class FullDisk
{
public:
    explicit FullDisk(rlim_t room = 0)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = saved;
        none.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }

private:
    struct rlimit saved;
    sighandler_t old_handler;
};

// What a call prints on standard output, read through a pipe: the usual
// capture goes through a file, which a full disk would refuse too.
std::string PipedStdout(std::function<void()> call)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "<no pipe>";
    fflush(stdout);
    int saved = dup(1);
    dup2(ends[1], 1);
    close(ends[1]);
    call();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buf[4096];
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = read(ends[0], buf, sizeof(buf))) > 0)
        text.append(buf, n);
    close(ends[0]);
    return text;
}

// A HOME of that many characters under the directory given, made of names
// the kernel accepts.
std::string HomeOfLength(const std::string& under, size_t length)
{
    std::string home = under;
    while (home.size() < length)
    {
        size_t left = length - home.size();
        size_t name = left <= 201 ? left - 1 : left == 202 ? 100 : 200;
        home += "/" + std::string(name, 'd');
    }
    return home;
}

struct HomeCase
{
    const char* what;
    bool unset;
    size_t length;      // of HOME
    const char* cause;  // the message's second line, or NULL when the file is read and saved
};

// The settings path is as long as the system allows; when it cannot be
// formed, the message at EXIT says why.
TEST_F(SettingsTest, HomeGivesThePathOrTheMessageSaysWhy)
{
    const size_t longest = PATH_MAX - 1 - strlen("/.tarvo");
    const HomeCase cases[] = {
        { "HOME unset", true, 0, "HOME is not set\n" },
        { "a HOME of 300 characters", false, 300, NULL },
        { "the longest HOME the name fits after", false, longest, NULL },
        { "a character more", false, longest + 1, "...: File name too long\n" },
        { "a HOME longer than PATH_MAX", false, PATH_MAX + 1000, "...: File name too long\n" },
    };
    FileValues v;
    v.name = "Pepa";
    v.aicount = 7;
    const std::string text = FileText(v);
    for (const HomeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string home = HomeOfLength(dir + "/" + std::to_string(c.length), c.length);
        path = home + "/.tarvo";
        if (c.unset)
            unsetenv("HOME");
        else
            setenv("HOME", home.c_str(), 1);
        if (c.cause == NULL)
        {
            ASSERT_EQ(0, system(("mkdir -p '" + home + "'").c_str()));
            WriteFile(text);
        }
        memset(&ini, 0, sizeof(ini));
        Load();
        EXPECT_STREQ(c.cause == NULL ? "Pepa" : "NAME", ini.playername);
        std::string shown = PipedStdout([this] { save_inifile(run.get()); });
        if (c.cause == NULL)
        {
            EXPECT_EQ("", shown);
            EXPECT_EQ(text, ReadFile());
            continue;
        }
        std::string start = c.unset ? "" : home.substr(0, 60);
        EXPECT_EQ("Unable to open ini file for write!!\n" + start + c.cause, shown);
    }
}

TEST_F(SettingsTest, FailedWriteLeavesTheOldFileAndSaysSo)
{
    FileValues v;
    v.name = "Pepa";
    v.aicount = 7;
    const std::string old_text = FileText(v);
    WriteFile(old_text);
    Load();
    std::string shown = PipedStdout([this] {
        FullDisk full;
        save_inifile(run.get());
    });
    EXPECT_NE(std::string::npos, shown.find("Unable to open ini file for write!!")) << shown;
    EXPECT_NE(std::string::npos, shown.find("File too large")) << shown;
    EXPECT_EQ(old_text, ReadFile());
    EXPECT_EQ(std::vector<std::string>{ ".tarvo" }, DirectoryNames(dir)) << "a temporary file was left";

    // With room again the same save goes through.
    save_inifile(run.get());
    EXPECT_EQ(old_text, ReadFile());
}

TEST_F(SettingsTest, FailedWriteOfANewFileLeavesNothing)
{
    Load();
    PipedStdout([this] {
        FullDisk full;
        save_inifile(run.get());
    });
    EXPECT_EQ(std::vector<std::string>{}, DirectoryNames(dir));
}

struct InPlaceFailureCase
{
    const char* what;
    std::string old_text;  // the file before; the defaults are written
    rlim_t room;           // bytes a file may grow to, or RLIM_INFINITY
    int fsync_cause;       // what fsync says, or 0 for the real one
    int fsync_successes;   // calls before it says so
    const char* cause;     // the end of the message
};

// A file written in place (here: one with a second hard link) is written over,
// not emptied first: when a write, the cut or the sync fails, the old bytes
// and the old length go back, under both names, and the message says why.
TEST_F(SettingsTest, FailedWriteInPlaceLeavesTheFileByteForByte)
{
    FileValues shorter;
    shorter.mousesen = "10";  // written back as 10.000000
    const std::string short_text = FileText(shorter);
    const std::string long_text = std::string(DEFAULT_FILE) + " a note kept after the values\n";
    const InPlaceFailureCase cases[] = {
        { "the longer text meets a full disk", short_text, short_text.size() + 3, 0, 0,
          ": File too large\n" },
        { "the longer text meets a full disk at its first byte past the old", short_text,
          short_text.size(), 0, 0, ": File too large\n" },
        { "a full disk, and the sync of the old bytes put back fails too", short_text,
          short_text.size() + 3, EIO, 0, ": File too large\n" },
        { "the sync fails after the longer text", short_text, RLIM_INFINITY, EIO, 0,
          ": Input/output error\n" },
        { "the sync of the shorter text before the cut fails", long_text, RLIM_INFINITY, EIO, 0,
          ": Input/output error\n" },
        { "the sync after the cut fails", long_text, RLIM_INFINITY, EIO, 1,
          ": Input/output error\n" },
    };
    const std::string other = dir + "/other";
    for (const InPlaceFailureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        unlink(other.c_str());
        WriteFile(c.old_text);
        ASSERT_EQ(0, link(path.c_str(), other.c_str()));
        struct stat before;
        ASSERT_EQ(0, stat(path.c_str(), &before));
        memset(&ini, 0, sizeof(ini));
        Load();
        std::string shown = PipedStdout([this, &c] {
            FullDisk full(c.room);
            fsync_failure = c.fsync_cause;
            fsync_successes = c.fsync_successes;
            save_inifile(run.get());
            fsync_failure = 0;
        });
        EXPECT_EQ("Unable to open ini file for write!!\n" + path + c.cause, shown);
        EXPECT_EQ(c.old_text, ReadFile());
        EXPECT_EQ(c.old_text, ReadFile(other));
        struct stat after;
        ASSERT_EQ(0, stat(path.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(2u, (unsigned)after.st_nlink);
        EXPECT_EQ((std::vector<std::string>{ ".tarvo", "other" }), [&] {
            std::vector<std::string> names = DirectoryNames(dir);
            std::sort(names.begin(), names.end());
            return names;
        }()) << "a temporary file was left";

        // With room again the same save goes through, in place.
        EXPECT_EQ("", PipedStdout([this] { save_inifile(run.get()); }));
        EXPECT_EQ(DEFAULT_FILE, ReadFile(other));
    }
}

struct AttributeCase
{
    const char* what;
    std::string names;  // as listxattr gives them, each ending in '\0'
    bool own;
};

// Only names that say something of the file itself keep it in place.
TEST(SettingsAttributesTest, NamesThatKeepTheFileInPlace)
{
    using namespace std::string_literals;
    const AttributeCase cases[] = {
        { "none", ""s, false },
        { "a user attribute", "user.note\0"s, true },
        { "a trusted attribute", "trusted.note\0"s, true },
        { "an access ACL", "system.posix_acl_access\0"s, true },
        { "a default ACL", "system.posix_acl_default\0"s, true },
        { "the NFSv4 client's ACL alone", "system.nfs4_acl\0"s, false },
        { "its DACL form", "system.nfs4_dacl\0"s, false },
        { "its SACL form", "system.nfs4_sacl\0"s, false },
        { "a security label alone", "security.selinux\0"s, false },
        { "a label and the NFSv4 ACL", "security.selinux\0system.nfs4_acl\0"s, false },
        { "the NFSv4 ACL and a user attribute", "system.nfs4_acl\0user.note\0"s, true },
        { "a user attribute and the NFSv4 ACL", "user.note\0system.nfs4_acl\0"s, true },
        { "the NFSv4 ACL and an access ACL", "system.nfs4_acl\0system.posix_acl_access\0"s, true },
        { "a name that only begins like the NFSv4 ACL", "system.nfs4_acl_x\0"s, true },
        { "a shorter one", "system.nfs4\0"s, true },
        { "another system name", "system.sockprotoname\0"s, true },
        { "the NFSv4 ACL without its last zero", "system.nfs4_acl"s, false },
        { "a user attribute without its last zero", "user.note"s, true },
    };
    for (const AttributeCase& c : cases)
        EXPECT_EQ(c.own, attributes_of_its_own(c.names.data(), c.names.size())) << c.what;
}

// ~/.tarvo as a link: the file it leads to is written and the link is kept.
TEST_F(SettingsTest, LinkedSettingsFileIsWrittenThroughTheLink)
{
    struct Case
    {
        const char* what;
        const char* link;     // where ~/.tarvo points; @ stands for the test's HOME
        const char* written;  // the file that must hold the settings, under HOME
        const char* second;   // a further link, or NULL: second[0] links to second[1]
        const char* second_to;
    };
    const Case cases[] = {
        { "absolute link to a file", "@/real/settings", "real/settings", NULL, NULL },
        { "relative link to a file", "real/settings", "real/settings", NULL, NULL },
        { "link to a file not there yet", "real/new", "real/new", NULL, NULL },
        { "link to a link", "real/hop", "real/settings", "real/hop", "settings" },
    };
    Load();  // no file yet: the defaults are what every case writes
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, system(("rm -rf '" + dir + "/real' && mkdir '" + dir + "/real'"
                             " && echo old >'" + dir + "/real/settings'").c_str()));
        std::string to = c.link;
        if (to[0] == '@')
            to = dir + to.substr(1);
        ASSERT_EQ(0, symlink(to.c_str(), path.c_str()));
        if (c.second != NULL)
        {
            ASSERT_EQ(0, symlink(c.second_to, (dir + "/" + c.second).c_str()));
        }

        save_inifile(run.get());

        struct stat st;
        ASSERT_EQ(0, lstat(path.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
        if (c.second != NULL)
        {
            ASSERT_EQ(0, lstat((dir + "/" + c.second).c_str(), &st));
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the second link was replaced";
        }
        EXPECT_EQ(DEFAULT_FILE, ReadFile(dir + "/" + c.written));
        EXPECT_EQ(DEFAULT_FILE, ReadFile());
        unlink(path.c_str());
    }
}

// An existing file keeps its mode; a new one gets what fopen would give it.
TEST_F(SettingsTest, WrittenFileKeepsItsModeOrFollowsTheUmask)
{
    struct Case
    {
        bool existing;
        mode_t mode_or_umask;
        mode_t expected;
    };
    const Case cases[] = {
        { true, 0640, 0640 },
        { true, 0604, 0604 },
        { false, 022, 0644 },
        { false, 077, 0600 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.existing ? "existing, mode " : "new, umask ")
                                        << std::oct << c.mode_or_umask);
        unlink(path.c_str());
        Load();
        if (c.existing)
        {
            WriteFile("old\n");
            ASSERT_EQ(0, chmod(path.c_str(), c.mode_or_umask));
        }
        mode_t saved = umask(c.existing ? 022 : c.mode_or_umask);
        save_inifile(run.get());
        umask(saved);
        struct stat st;
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_EQ(c.expected, st.st_mode & 07777) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(std::string(DEFAULT_FILE).size(), (size_t)st.st_size);
    }
}

// The places the settings file may be: each case is arranged as root in a
// home of its own, saved by root or by an unprivileged player, and checked
// as root, all in a child process (with a mount namespace of its own where
// the case mounts something).
const uid_t PLAYER = 65534;
const uid_t SOMEONE_ELSE = 1234;

// A descriptor an arrangement keeps open for its check.
int held = -1;

bool Sh(const std::string& home, const std::string& cmd)
{
    return system(("cd '" + home + "' && " + cmd).c_str()) == 0;
}

bool Hold(const std::string& file, int flags)
{
    held = open(file.c_str(), flags);
    return held >= 0;
}

std::string Held()
{
    std::string text;
    char buf[4096];
    lseek(held, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(held, buf, sizeof(buf))) > 0)
        text.append(buf, n);
    return text;
}

std::string Contents(const std::string& file)
{
    std::string text;
    FILE* f = fopen(file.c_str(), "r");
    if (f == NULL)
        return "<missing>";
    int c;
    while ((c = fgetc(f)) != EOF)
        text += (char)c;
    fclose(f);
    return text;
}

// "" when ok, otherwise what is wrong.
std::string Want(bool ok, const char* what)
{
    return ok ? "" : std::string(what) + "; ";
}

struct stat Stat(const std::string& file)
{
    struct stat st;
    memset(&st, 0, sizeof(st));
    stat(file.c_str(), &st);
    return st;
}

bool IsLink(const std::string& file)
{
    struct stat st;
    return lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string OwnedBy(const std::string& file, uid_t owner, mode_t mode)
{
    struct stat st = Stat(file);
    return Want(st.st_uid == owner && st.st_gid == owner, "the owner or group changed")
           + Want((st.st_mode & 07777) == mode, "the mode changed");
}

struct PlaceCase
{
    const char* what;
    bool as_player;
    bool (*arrange)(const std::string& home);
    const char* shown;  // part of the message, or NULL for none
    std::string (*check)(const std::string& home);
};

const char* const CHECKED = "\n--- checked ---\n";

class SettingsPlaceTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "the cases make files of other users: run as root";
        ASSERT_EQ(0, chmod(dir.c_str(), 0755));
        Load();
    }

    // Exit status 77: no mount namespace here.
    int RunCase(const PlaceCase& c, int index, bool in_namespace, std::string* shown, std::string* found)
    {
        std::string home = dir + "/" + std::to_string(index);
        EXPECT_EQ(0, mkdir(home.c_str(), 0755));
        setenv("HOME", home.c_str(), 1);
        int status = -1;
        std::string out = PipedStdout([&] {
            pid_t pid = fork();
            if (pid == 0)
                _exit(CaseChild(c, home, in_namespace));
            waitpid(pid, &status, 0);
        });
        size_t at = out.find(CHECKED);
        *shown = out.substr(0, at);
        *found = at == std::string::npos ? "" : out.substr(at + strlen(CHECKED));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int CaseChild(const PlaceCase& c, const std::string& home, bool in_namespace)
    {
        if (in_namespace && (unshare(CLONE_NEWNS) != 0
                             || mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0))
            return 77;
        if (!c.arrange(home))
            return 3;
        fflush(stdout);
        if (c.as_player)
            SaveAsPlayer();
        else
            save_inifile(run.get());
        printf("%s%s", CHECKED, c.check(home).c_str());
        for (const std::string& name : DirectoryNames(home))
            if (name.compare(0, 7, ".tarvo.") == 0)
                printf("left beside the settings file: %s; ", name.c_str());
        fflush(stdout);
        return 0;
    }

    void SaveAsPlayer()
    {
        pid_t pid = fork();
        if (pid == 0)
        {
            if (setgroups(0, NULL) != 0 || setresgid(PLAYER, PLAYER, PLAYER) != 0
                || setresuid(PLAYER, PLAYER, PLAYER) != 0)
                _exit(4);
            save_inifile(run.get());
            fflush(stdout);
            _exit(0);
        }
        int status;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            printf("the player's save did not run (status %d)", status);
    }

    // Returns false when the cases need a mount namespace the machine refuses.
    bool RunCases(const PlaceCase* cases, size_t count, bool in_namespace)
    {
        for (size_t i = 0; i < count; i++)
        {
            const PlaceCase& c = cases[i];
            SCOPED_TRACE(c.what);
            std::string shown, found;
            int status = RunCase(c, (int)i, in_namespace, &shown, &found);
            if (status == 77)
                return false;
            EXPECT_EQ(0, status) << "the case could not be arranged";
            if (c.shown == NULL)
                EXPECT_EQ("", shown);
            else
                EXPECT_NE(std::string::npos, shown.find(c.shown)) << shown;
            EXPECT_EQ(std::string::npos, shown.find(": Success")) << shown;
            EXPECT_EQ("", found);
        }
        return true;
    }
};

std::string PlayersOwnFileReplaced(const std::string& home)
{
    struct stat old;
    fstat(held, &old);
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + Want(old.st_nlink == 0 && Held() == "old\n", "written over, not replaced")
           + OwnedBy(home + "/.tarvo", PLAYER, 0600);
}

std::string WrittenOverInClosedHome(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + OwnedBy(home + "/.tarvo", PLAYER, 0644);
}

std::string FrozenFileKept(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == "old\n", "the frozen file changed")
           + OwnedBy(home + "/.tarvo", PLAYER, 0444);
}

std::string WriteOnlyFileWritten(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + OwnedBy(home + "/.tarvo", PLAYER, 0200);
}

std::string FrozenFileWrittenByRoot(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + OwnedBy(home + "/.tarvo", 0, 0444);
}

std::string BothNamesWritten(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + Want(Contents(home + "/other") == DEFAULT_FILE, "the second name kept the old text")
           + Want(Stat(home + "/.tarvo").st_nlink == 2, "the hard link was broken");
}

std::string PlayersFileKeptForThem(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + OwnedBy(home + "/.tarvo", PLAYER, 0660);
}

std::string SomeoneElsesFileKeptForThem(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written")
           + OwnedBy(home + "/.tarvo", SOMEONE_ELSE, 0666);
}

std::string FifoWrittenInto(const std::string& home)
{
    struct stat st;
    return Want(lstat((home + "/.tarvo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode),
                "the FIFO was replaced")
           + Want(Held() == DEFAULT_FILE, "the reader did not get the settings");
}

// A reader that keeps coming and going, started by ArrangeReaderGone.
pid_t coming_and_going = -1;

// The pipe is filled by a writer that stays, so the game's write waits while
// a reader is there and fails once it has gone; the reader opens and closes
// the FIFO again and again, which lets the game's open through.
bool ArrangeReaderGone(const std::string& home)
{
    const std::string fifo = home + "/.tarvo";
    if (!Sh(home, "mkfifo .tarvo"))
        return false;
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (reader < 0 || writer < 0)
        return false;
    char block[4096] = {};
    for (size_t size : { sizeof(block), (size_t)1 })
        while (write(writer, block, size) > 0)
            ;
    close(reader);
    signal(SIGPIPE, SIG_DFL);
    pid_t parent = getpid();
    coming_and_going = fork();
    if (coming_and_going == 0)
        // Gone with the case, however the case ends.
        for (prctl(PR_SET_PDEATHSIG, SIGKILL); getppid() == parent;)
        {
            close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
            usleep(2000);
        }
    return coming_and_going > 0;
}

std::string FifoKeptAndSigpipeRestored(const std::string& home)
{
    kill(coming_and_going, SIGKILL);
    waitpid(coming_and_going, NULL, 0);
    struct stat st;
    struct sigaction now;
    sigaction(SIGPIPE, NULL, &now);
    return Want(lstat((home + "/.tarvo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode),
                "the FIFO was replaced")
           + Want(now.sa_handler == SIG_DFL, "SIGPIPE was left changed");
}

std::string LongName(const std::string& home)
{
    return home + "/real/" + std::string(250, 'a');
}

std::string LongNameWritten(const std::string& home)
{
    return Want(IsLink(home + "/.tarvo"), "the link was replaced")
           + Want(Contents(LongName(home)) == DEFAULT_FILE, "not written");
}

std::string LongLinkWritten(const std::string& home)
{
    return Want(IsLink(home + "/.tarvo"), "the link was replaced")
           + Want(Contents(home + "/real/settings") == DEFAULT_FILE, "not written");
}

std::string Saved(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == DEFAULT_FILE, "not written");
}

std::string OldFileKept(const std::string& home)
{
    return Want(Contents(home + "/.tarvo") == "old\n", "the old file changed");
}

// A link of more than PATH_MAX characters once joined to its directory,
// which the kernel, walking it name by name, still resolves.
bool ArrangeLongLink(const std::string& home)
{
    std::string link;
    for (int i = 0; i < 2040; i++)
        link += "./";
    link += "real/settings";
    return Sh(home, "mkdir real && echo old >real/settings")
           && symlink(link.c_str(), (home + "/.tarvo").c_str()) == 0;
}

// A link that, joined to its directory, leaves no room within PATH_MAX for
// the temporary file's suffix.
bool ArrangeLinkFillingPathMax(const std::string& home)
{
    size_t length = PATH_MAX - 4 - (home.size() + 1);
    std::string link;
    while (link.size() + strlen("real/settings") + 1 < length)
        link += "./";
    link += link.size() + strlen("real/settings") < length ? "real//settings" : "real/settings";
    return Sh(home, "mkdir real && echo old >real/settings")
           && symlink(link.c_str(), (home + "/.tarvo").c_str()) == 0;
}

// The setups the in-place write of old served, each as a player or a
// packager has it, and what a frozen file and a failing sync must still do.
TEST_F(SettingsPlaceTest, EveryPlaceTheOldWriteServedIsServed)
{
    const PlaceCase cases[] = {
        { "the player's own file in their own home is replaced whole", true,
          [](const std::string& h) {
              return Sh(h, "echo old >.tarvo && chmod 0600 .tarvo && chown -R 65534:65534 .")
                     && Hold(h + "/.tarvo", O_RDONLY);
          },
          NULL, PlayersOwnFileReplaced },
        { "a writable file in a directory the player may not write", true,
          [](const std::string& h) { return Sh(h, "echo old >.tarvo && chown 65534:65534 .tarvo"); },
          NULL, WrittenOverInClosedHome },
        { "a read-only file in the player's home is refused", true,
          [](const std::string& h) {
              return Sh(h, "echo old >.tarvo && chmod 0444 .tarvo && chown -R 65534:65534 .");
          },
          "Permission denied", FrozenFileKept },
        { "a file the player may write but not read, in a directory they may not write", true,
          [](const std::string& h) {
              return Sh(h, "echo old >.tarvo && chmod 0200 .tarvo && chown 65534:65534 .tarvo");
          },
          NULL, WriteOnlyFileWritten },
        { "a read-only file, run by root, is written", false,
          [](const std::string& h) { return Sh(h, "echo old >.tarvo && chmod 0444 .tarvo"); },
          NULL, FrozenFileWrittenByRoot },
        { "a file with a second hard link", false,
          [](const std::string& h) { return Sh(h, "echo old >.tarvo && ln .tarvo other"); },
          NULL, BothNamesWritten },
        { "the player's file, run by root", false,
          [](const std::string& h) {
              return Sh(h, "echo old >.tarvo && chmod 0660 .tarvo && chown 65534:65534 .tarvo");
          },
          NULL, PlayersFileKeptForThem },
        { "someone else's file the player may write", true,
          [](const std::string& h) {
              return Sh(h, "echo old >.tarvo && chmod 0666 .tarvo && chown 65534:65534 ."
                           " && chown 1234:1234 .tarvo");
          },
          NULL, SomeoneElsesFileKeptForThem },
        { "a FIFO, run by root", false,
          [](const std::string& h) {
              return Sh(h, "mkfifo .tarvo") && Hold(h + "/.tarvo", O_RDONLY | O_NONBLOCK);
          },
          NULL, FifoWrittenInto },
        { "a FIFO whose reader leaves before the write", false, ArrangeReaderGone,
          "/.tarvo: Broken pipe\n", FifoKeptAndSigpipeRestored },
        { "a name of 250 characters behind a link", false,
          [](const std::string& h) {
              return Sh(h, "mkdir real && echo old >" + LongName(h) + " && ln -s " + LongName(h) + " .tarvo");
          },
          NULL, LongNameWritten },
        { "a link that passes PATH_MAX once joined", false, ArrangeLongLink, NULL, LongLinkWritten },
        { "a link that leaves no room for the temporary name", false, ArrangeLinkFillingPathMax,
          NULL, LongLinkWritten },
        { "fsync says EINVAL", false,
          [](const std::string& h) { fsync_failure = EINVAL; return Sh(h, "echo old >.tarvo"); },
          NULL, Saved },
        { "fsync says ENOTSUP", false,
          [](const std::string& h) { fsync_failure = ENOTSUP; return Sh(h, "echo old >.tarvo"); },
          NULL, Saved },
        { "fsync fails", false,
          [](const std::string& h) { fsync_failure = EIO; return Sh(h, "echo old >.tarvo"); },
          "Input/output error", OldFileKept },
    };
    RunCases(cases, sizeof(cases) / sizeof(cases[0]), false);
}

// An access ACL that lets SOMEONE_ELSE write and the owning group only read,
// as the kernel keeps it: a version, then tag, permissions and id of each
// entry, little-endian.
std::string AccessAcl()
{
    const uint32_t none = 0xffffffff;
    const uint32_t entries[][3] = {
        { 0x01, 6, none },          // owner
        { 0x02, 6, SOMEONE_ELSE },  // the other user
        { 0x04, 4, none },          // owning group
        { 0x10, 6, none },          // mask
        { 0x20, 4, none },          // others
    };
    std::string value;
    auto put = [&value](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            value += (char)(v >> (8 * i));
    };
    put(2, 4);
    for (const auto& e : entries)
    {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return value;
}

const char* const ACL_NAME = "system.posix_acl_access";

bool SetAttribute(const std::string& file, const char* name, const std::string& value)
{
    return setxattr(file.c_str(), name, value.data(), value.size(), 0) == 0;
}

std::string Attribute(const std::string& file, const char* name)
{
    char value[256];
    ssize_t n = getxattr(file.c_str(), name, value, sizeof(value));
    return n < 0 ? "<none>" : std::string(value, n);
}

// Whether a user of that id and group may open the file for writing.
bool MayWrite(const std::string& file, uid_t uid, gid_t gid)
{
    pid_t pid = fork();
    if (pid == 0)
    {
        if (setgroups(0, NULL) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
            _exit(2);
        _exit(access(file.c_str(), W_OK) == 0 ? 0 : 1);
    }
    int status;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const uid_t GROUP_MEMBER = 4321;  // in the player's group, named nowhere

std::string AclKept(const std::string& home)
{
    const std::string file = home + "/.tarvo";
    return Want(Contents(file) == DEFAULT_FILE, "not written")
           + Want(Attribute(file, ACL_NAME) == AccessAcl(), "the ACL changed")
           + Want(MayWrite(file, SOMEONE_ELSE, SOMEONE_ELSE), "the other user may no longer write")
           + Want(!MayWrite(file, GROUP_MEMBER, PLAYER), "the group may now write")
           + OwnedBy(file, PLAYER, 0664);
}

std::string NoteKept(const std::string& home)
{
    const std::string file = home + "/.tarvo";
    return Want(Contents(file) == DEFAULT_FILE, "not written")
           + Want(Attribute(file, "user.note") == "kept", "the attribute was lost")
           + OwnedBy(file, PLAYER, 0640);
}

// The player's file, their home, and an attribute on the file (none when
// name is NULL).
bool ArrangeWithAttribute(const std::string& home, const char* mode, const char* name,
                          const std::string& value)
{
    return Sh(home, std::string("echo old >.tarvo && chmod ") + mode + " .tarvo && chown -R 65534:65534 .")
           && (name == NULL || SetAttribute(home + "/.tarvo", name, value))
           && Hold(home + "/.tarvo", O_RDONLY);
}

// What a new file would not get: an access ACL or an attribute of the
// player's. Security labels belong to the system and are set anew.
TEST_F(SettingsPlaceTest, AttributesStayWithTheFile)
{
    const std::string probe = dir + "/probe";
    WriteFile("");
    ASSERT_EQ(0, rename(path.c_str(), probe.c_str()));
    if (!SetAttribute(probe, "user.note", "x") || !SetAttribute(probe, ACL_NAME, AccessAcl()))
        GTEST_SKIP() << "the file system under " << dir << " keeps no user attributes or ACLs: "
                     << strerror(errno);
    unlink(probe.c_str());
    const PlaceCase cases[] = {
        { "an access ACL that lets another user write", true,
          [](const std::string& h) { return ArrangeWithAttribute(h, "0644", ACL_NAME, AccessAcl()); },
          NULL, AclKept },
        { "a user attribute", true,
          [](const std::string& h) { return ArrangeWithAttribute(h, "0640", "user.note", "kept"); },
          NULL, NoteKept },
        { "a security attribute alone", true,
          [](const std::string& h) { return ArrangeWithAttribute(h, "0600", "security.tarvo", "label"); },
          NULL, PlayersOwnFileReplaced },
        { "the NFSv4 client's ACL name alone", true,
          [](const std::string& h) {
              listxattr_extra = "system.nfs4_acl";
              return ArrangeWithAttribute(h, "0600", NULL, "");
          },
          NULL, PlayersOwnFileReplaced },
        { "the NFSv4 client's ACL name beside a user attribute", true,
          [](const std::string& h) {
              listxattr_extra = "system.nfs4_acl";
              return ArrangeWithAttribute(h, "0640", "user.note", "kept");
          },
          NULL, NoteKept },
        { "no attributes on the file system", true,
          [](const std::string& h) {
              listxattr_failure = ENOTSUP;
              return ArrangeWithAttribute(h, "0600", "user.note", "unseen");
          },
          NULL, PlayersOwnFileReplaced },
    };
    RunCases(cases, sizeof(cases) / sizeof(cases[0]), false);
}

std::string BoundFileWritten(const std::string& home)
{
    struct stat inside = Stat(home + "/.tarvo");
    struct stat outside = Stat(home + "/outside");
    return Want(Contents(home + "/outside") == DEFAULT_FILE, "not written")
           + Want(inside.st_ino == outside.st_ino, "the mount was covered");
}

std::string DeviceKept(const std::string& home)
{
    struct stat st = Stat(home + "/dev/null");
    return Want(IsLink(home + "/.tarvo"), "the link was replaced")
           + Want(S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3), "the device node was replaced");
}

TEST_F(SettingsPlaceTest, MountedPlacesAreWrittenWhereTheyAre)
{
    const PlaceCase cases[] = {
        { "a file bind-mounted over the settings", true,
          [](const std::string& h) {
              return Sh(h, "echo old >outside && echo old >.tarvo && chown -R 65534:65534 ."
                           " && mount --bind outside .tarvo");
          },
          NULL, BoundFileWritten },
        { "a link to a device node", false,
          [](const std::string& h) {
              return Sh(h, "mkdir dev && mount -t tmpfs -o size=64k none dev"
                           " && mknod dev/null c 1 3 && ln -s dev/null .tarvo");
          },
          NULL, DeviceKept },
    };
    if (!RunCases(cases, sizeof(cases) / sizeof(cases[0]), true))
        GTEST_SKIP() << "no private mount namespace on this machine";
}

}  // namespace
