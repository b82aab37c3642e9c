// The settings file reader: the input is $HOME/.tarvo. Whatever it holds, the
// record must come out with every table index in range, the name terminated
// and the turning divisor usable, and the file written back must read back as
// itself.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "Entry.h"
#include "GRUN.h"
#include "HScreen.h"
#include "fuzz_common.h"

static const int MAP_COUNT = 4;

static bool terminated_within(const char* text, size_t size)
{
    return memchr(text, 0, size) != NULL;
}

// The settings file as it is now (HOME is the working directory).
static std::string settings_text()
{
    std::string text;
    FILE* f = fopen(".tarvo", "rb");
    if (f == NULL)
        return text;
    int c;
    while ((c = fgetc(f)) != EOF)
        text += (char)c;
    fclose(f);
    return text;
}

static void check_record(const GRun& run)
{
    if (!terminated_within(ini.playername, sizeof(ini.playername)))
        fuzz_fail("player name not terminated within its buffer");
    if (!terminated_within(run.soldiers[0].name, SOLDIER_NAME_LEN + 1))
        fuzz_fail("soldier 0 name not terminated");
    if (run.soldiers[0].character < 0 || run.soldiers[0].character > 2)
        fuzz_fail("player character outside 0..2");
    if (run.mapnum < 1 || run.mapnum > run.mapcount)
        fuzz_fail("map number outside 1..mapcount");
    if (ini.aicount < 0 || ini.aicount > MAX_SOLDIERS - 1)
        fuzz_fail("opponent count outside 0..19");
    if (ini.levelmin < 0 || ini.levelmax > 3 || ini.levelmin > ini.levelmax)
        fuzz_fail("level range outside 0..3");
    if (ini.gamespeed < -9)
        fuzz_fail("timer period below 1 ms");
    if (!isfinite(turnsensitive) || turnsensitive == 0.0)
        fuzz_fail("turning divisor not a finite non-zero number");
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_dir("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(".tarvo", data, size))
        return 0;

    // A fresh process: the record starts zeroed.
    memset(&ini, 0, sizeof(ini));
    static GRun* run = new GRun();
    run->mapcount = MAP_COUNT;
    run->mapnum = 0;
    run->autorun = false;
    run->view.director = false;
    memset(run->soldiers[0].name, 0, sizeof(run->soldiers[0].name));
    run->soldiers[0].character = 0;

    load_inifile(run);
    check_record(*run);

    save_inifile(run);
    const std::string written = settings_text();
    memset(&ini, 0, sizeof(ini));
    load_inifile(run);
    check_record(*run);
    save_inifile(run);
    if (settings_text() != written)
        fuzz_fail("the file written does not read back as itself");
    return 0;
}
