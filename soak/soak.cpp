// Headless soak: the demo's world runs as fast as the machine goes, drawn
// into memory bitmaps, with what must always hold checked after every tick.
// Maps, day and night, and the two drawing sizes change in turn.
//   tarvo_soak [--ticks N] [--segment N] [--seed N] [--data DIR]
// The data tree is DIR, else $TARVO_DATA, else ./data. Exit status 0 when
// every tick kept every invariant, 1 at the first one broken.
#include <allegro.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Entry.h"
#include "GPOWERUP.h"
#include "GRUN.h"
#include "HScreen.h"
#include "params.h"

// Totals for the final report. maxprojectiles and maxpowerups are peaks over all ticks of all
// segments; frags is summed once after the loop from the soldiers as they then stand.
struct SoakFigures
{
    long ticks;
    int segments;
    int maxprojectiles;
    int maxpowerups;
    long frags;
};

// Prints the tick, the rule and one number (the bad value or the soldier's index) on stderr, then
// ends the process with status 1, so nothing after the first broken rule is checked.
static void broken(long tick, const char* what, int detail)
{
    fprintf(stderr, "tick %ld: %s (%d)\n", tick, what, detail);
    exit(1);
}

// True when a NUL lies within the first size bytes, so the string ends inside its buffer; memchr
// reads no further than size.
static bool terminated(const char* text, size_t size)
{
    return memchr(text, 0, size) != NULL;
}

// A soldier that rose this tick (also one killed and risen within the tick)
// stands on the whole point GetFreePos gave (0..width-81 x 0..height-81);
// its first move clamps it.
static bool just_risen(const GMap& map, const GSoldier& s)
{
    // Whole coordinates are part of the test: (int)s.x == s.x holds for 40.0 but not for 40.5.
    int x = (int)s.x;
    int y = (int)s.y;
    return x == s.x && y == s.y && x >= 0 && y >= 0 && x <= map.width - 81 &&
           y <= map.height - 81 && const_cast<GMap&>(map).CanMove(x, y, 1);
}

// wasalive is whether this soldier's health was above 0 after the previous tick, and is false on a
// segment's first tick. It decides whether the clamped-area rule applies.
static void check_soldier(const GRun& run, const GSoldier& s, long tick, bool wasalive)
{
    const GMap& map = run.map;
    if (s.weapon < 0 || s.weapon >= WEAPON_COUNT)
        broken(tick, "weapon outside 0..6", s.weapon);
    if (s.character < 0 || s.character >= CHARACTER_COUNT)
        broken(tick, "character outside 0..2", s.character);
    if (s.legframe < 0 || s.legframe > 7)
        broken(tick, "leg frame outside 0..7", s.legframe);
    if (s.flashframe < -1 || s.flashframe > 2)
        broken(tick, "muzzle flash frame outside -1..2", s.flashframe);
    if (s.waterframe < -1 || s.waterframe > 2)
        broken(tick, "water frame outside -1..2", s.waterframe);
    if (s.shieldframe < -1 || s.shieldframe > 4)
        broken(tick, "shield frame outside -1..4", s.shieldframe);
    if (s.bloodframe < -1 || s.bloodframe > 4)
        broken(tick, "blood frame outside -1..4", s.bloodframe);
    if (s.ailevel < -1 || s.ailevel > 3)
        broken(tick, "computer level outside -1..3", s.ailevel);
    if (s.dir < -255 || s.dir > 255)
        broken(tick, "direction outside -255..255", s.dir);
    if (!isfinite(s.angle) || !isfinite(s.x) || !isfinite(s.y))
        broken(tick, "position or heading not finite", s.index);
    if (!terminated(s.name, SOLDIER_NAME_LEN + 1))
        broken(tick, "name not terminated within 51", s.index);
    for (int k = 0; k < SHOT_KINDS; k++)
        if (s.ammo[k] < 0)
            broken(tick, "negative ammunition", k);
    // The clamped-area rule applies only to a soldier that is alive now, was alive last tick, and
    // does not stand on a point just_risen accepts.
    if (s.health > 0 && !(just_risen(map, s) || !wasalive))
    {
        // The bounds are 10 on the left and top, width-10 on the right and height-MAP_BORDER at
        // the bottom. The position and map size are printed first because broken reports only the
        // index.
        if (s.x < 10 || s.y < 10 || s.x > map.width - 10 || s.y > map.height - MAP_BORDER)
        {
            fprintf(stderr, "soldier %d at (%g, %g) on a %d x %d map, health %d\n",
                    s.index, s.x, s.y, map.width, map.height, s.health);
            broken(tick, "living soldier outside the clamped area", s.index);
        }
    }
    // Every living soldier, even one exempted above, must lie inside 0..width-1 by 0..height-1.
    if (s.health > 0 && (s.x < 0 || s.y < 0 || s.x >= map.width || s.y >= map.height))
        broken(tick, "living soldier off the map", s.index);
}

// Counts the active slots among all MAX_STRELY and range-checks each one's kind and owner; main
// keeps the count as a peak.
static int check_projectiles(const GRun& run, long tick)
{
    int active = 0;
    for (int i = 0; i < MAX_STRELY; i++)
    {
        const GStrela& p = run.map.strely[i];
        if (!p.active)
            continue;
        active++;
        if (p.kind < 0 || p.kind >= SHOT_KINDS)
            broken(tick, "projectile kind outside 0..9", p.kind);
        if (p.owner < 0 || p.owner >= MAX_SOLDIERS)
            broken(tick, "projectile owner outside 0..19", p.owner);
    }
    if (active > MAX_STRELY)
        broken(tick, "more than 1000 projectiles", active);
    return active;
}

// A power-up slot is in use when its pointer is non-null; each one in use must have a kind in
// range.
static int check_powerups(const GRun& run, long tick)
{
    int count = 0;
    for (int i = 0; i < MAX_POWERUPS; i++)
    {
        const GPowerUp* p = run.map.powerups[i];
        if (p == NULL)
            continue;
        count++;
        if (p->kind < 0 || p->kind >= POWERUP_KINDS)
            broken(tick, "power-up kind outside 0..12", p->kind);
    }
    return count;
}

// Every message line must hold a NUL within MESSAGE_LEN bytes, and the soldier count must be
// 1..MAX_SOLDIERS.
static void check_view(const GRun& run, long tick)
{
    for (int i = 0; i < MESSAGE_LINES; i++)
        if (!terminated(run.view.messages[i], MESSAGE_LEN))
            broken(tick, "message line not terminated", i);
    if (run.soldcount < 1 || run.soldcount > MAX_SOLDIERS)
        broken(tick, "soldier count outside 1..20", run.soldcount);
}

// One tick of the demo, in the demo loop's order, then its frame.
static void tick_once(GRun& run)
{
    run.Animate();
    run.CompMove();
    run.soldiers[0].CompMove(&run, 0);
    run.Move();

    bool lights, flashes;
    run.ViewFlags(&lights, &flashes);
    // The view size goes into DF_X and DF_Y before UpdateCamera in both branches, so the camera is
    // updated for the size about to be drawn.
    if (ini.resolution != 0)
    {
        DF_X = 320;
        DF_Y = 240;
        run.view.UpdateCamera(&run);
        run.view.DrawAA(&run, lights, flashes);
    }
    else
    {
        DF_X = 640;
        DF_Y = 480;
        run.view.UpdateCamera(&run);
        run.view.Draw(hscreen.actual, &run, lights, flashes);
    }
}

// The segment number picks the map, day or night and drawing size. With mapcount 3: segment 0
// gives map 1, daynight 1, resolution 0; segment 3 gives map 1, daynight 2, resolution 1; segment
// 4 gives map 2, daynight 2, resolution 0.
static void start_segment(GRun& run, int segment)
{
    run.mapnum = segment % run.mapcount + 1;
    run.daynight = (segment / run.mapcount) % 2 + 1;
    ini.resolution = (segment / 2) % 2;
    ini.effects = 1;
    run.dayeffects = true;
    run.nighteffects = true;
    // Sprites are reloaded for the chosen daynight before the map is loaded. Either failure exits
    // with status 1.
    if (!run.UpdateGFX(run.daynight))
    {
        fprintf(stderr, "cannot load the sprites (%s)\n", errch);
        exit(1);
    }
    if (!run.map.LoadMap(run.mapnum, run.daynight))
    {
        fprintf(stderr, "cannot load map %d\n", run.mapnum);
        exit(1);
    }
    run.InitDemo();
    run.cursold = 0;
}

static const char* data_dir(int argc, char** argv)
{
    // Only a "--data" followed by a value counts, because the loop stops before the last argument.
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "--data") == 0)
            return argv[i + 1];
    const char* env = getenv("TARVO_DATA");
    return env ? env : "data";
}

// atol turns text that is not a number into 0, so "--ticks abc" runs no ticks; the fallback is
// used only when the flag is absent.
static long number_arg(int argc, char** argv, const char* name, long fallback)
{
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], name) == 0)
            return atol(argv[i + 1]);
    return fallback;
}

int main(int argc, char** argv)
{
    long ticks = number_arg(argc, argv, "--ticks", 100000);
    long segment = number_arg(argc, argv, "--segment", 2500);
    unsigned seed = (unsigned)number_arg(argc, argv, "--seed", 1);
    // Later paths, such as the map search, are relative to the data tree. data_dir is called again
    // only for the message.
    if (chdir(data_dir(argc, argv)) != 0)
    {
        fprintf(stderr, "no data tree at %s\n", data_dir(argc, argv));
        return 1;
    }
    // The settings come from an empty HOME: the defaults, without sound.
    setenv("HOME", "/nonexistent-tarvo-soak-home", 1);

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    // Total colour conversion makes loaded pictures match the 32-bit depth of the memory bitmaps.
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    hscreen.Install();

    GRun* run = new GRun();
    // With no maps the program stops here, since start_segment takes segment % mapcount.
    run->mapcount = run->SearchForMaps("");
    if (run->mapcount == 0)
    {
        fprintf(stderr, "no maps in the data tree\n");
        return 1;
    }
    // The sound and music settings are forced off after loading, whatever the file said.
    load_inifile(run);
    ini.sound = 0;
    ini.music = 0;
    hscreen.depth = 32;
    // Drawing goes to memory bitmaps only: 640x480 as hscreen.actual for Draw, and 320x240 as
    // aaBuf.
    hscreen.actual = create_bitmap(640, 480);
    hscreen.aaBuf = create_bitmap(320, 240);
    if (!run->LoadGFX())
    {
        fprintf(stderr, "cannot load the game's pictures (%s)\n", errch);
        return 1;
    }
    // Seeding after loading makes one seed give the same rand sequence from the first tick.
    srand(seed);

    SoakFigures fig = { 0, 0, 0, 0, 0 };
    bool alive[MAX_SOLDIERS] = { false };
    for (long t = 0; t < ticks; t++)
    {
        // A new segment starts at t = 0 and then every segment ticks. alive is cleared so that
        // soldiers on a freshly loaded map are not compared with the old map's.
        if (t % segment == 0)
        {
            start_segment(*run, fig.segments++);
            for (int j = 0; j < MAX_SOLDIERS; j++)
                alive[j] = false;
        }
        tick_once(*run);
        fig.ticks++;
        for (int j = 0; j < run->soldcount; j++)
        {
            check_soldier(*run, run->soldiers[j], t, alive[j]);
            // The state is recorded after the check, for the next tick's wasalive.
            alive[j] = run->soldiers[j].health > 0;
        }
        int active = check_projectiles(*run, t);
        int pups = check_powerups(*run, t);
        check_view(*run, t);
        if (active > fig.maxprojectiles)
            fig.maxprojectiles = active;
        if (pups > fig.maxpowerups)
            fig.maxpowerups = pups;
        if (pups > MAX_POWERUPS)
            broken(t, "more than ten power-ups", pups);
    }
    for (int j = 0; j < run->soldcount; j++)
        fig.frags += run->soldiers[j].frags;

    printf("soak: %ld ticks in %d segments, at most %d projectiles and %d power-ups, %ld frags in the last segment\n",
           fig.ticks, fig.segments, fig.maxprojectiles, fig.maxpowerups, fig.frags);

    // The run is destroyed before the bitmaps, and hscreen's pointers are cleared so none is left
    // dangling.
    run->Destroy();
    destroy_bitmap(hscreen.actual);
    destroy_bitmap(hscreen.aaBuf);
    hscreen.actual = NULL;
    hscreen.aaBuf = NULL;
    delete run;
    return 0;
}
