/*
 * Loads a map's ground picture and colour mask, rewrites the mask in place into passability
 * classes while recording blue points above the border as water, and answers movement and
 * line-of-fire questions from those classes. LoadMap must succeed before the queries mean
 * anything. The map also owns a fixed pool of projectiles and power-up slots, moves them each tick
 * and settles hits and pickups. Corpses are stamped into the ground and wiped by copying the
 * untouched copy back once deadcount passes ini.cleaning.
 */
#include "GMAP.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "DataPlaces.h"
#include "Entry.h"
#include "GPOWERUP.h"
#include "GRUN.h"
#include "HFader.h"
#include "HGFX.h"
#include "params.h"

// Rounds of the two random draws before GetFreePos gives up on chance.
static const int FREE_POS_ROUNDS = 10000;

// The screen colours of the five pure mask colours and where the border starts.
struct MaskColours
{
    int blue;
    int white;
    int green;
    int red;
    int black;
    int border;   // first row of the border
};

// One bit per point of the part of the map the mask covers, row by row.
struct WaterBits
{
    // Bit y*width+x sits in byte bit>>3 at position bit&7; the buffer is allocated and zeroed by
    // ConvertClassMap.
    unsigned char* bits;
    int width;
};

static void MarkWater(WaterBits& wb, int x, int y)
{
    long bit = (long)y * wb.width + x;
    wb.bits[bit >> 3] |= (unsigned char)(1 << (bit & 7));
}

// Class of one mask pixel; pure blue above the border is remembered as water.
static int MaskClass(const MaskColours& mc, int value, int x, int y, WaterBits& wb)
{
    // border is height - MAP_BORDER, so the last MAP_BORDER rows of the map count as border.
    bool inborder = y >= mc.border;
    // Classes: blue is 0 and water above the border, 2 inside it; white 1, or 2 inside the border;
    // green 2, red 3, black 4; any other colour 0. CanMove at level 1 passes only 0 and 1.
    if (value == mc.blue)
    {
        if (inborder)
            return 2;
        MarkWater(wb, x, y);
        return 0;
    }
    if (value == mc.white)
        return inborder ? 2 : 1;
    if (value == mc.green)
        return 2;
    if (value == mc.red)
        return 3;
    if (value == mc.black)
        return 4;
    return 0;
}

GMap::GMap()
{
    ground = 0;
    cleanground = 0;
    classmap = 0;
    ground_mode = 0;
    deadcount = 0;
    width = 1280;
    height = 1280;
    for (int i = 0; i < MAX_POWERUPS; i++)
        powerups[i] = 0;
    pupcountdown = 0;
    mapmusic = 0;
    water = 0;
    waterwidth = 0;
    waterheight = 0;
}

GMap::~GMap()
{
    DestroyArrays();
    // The water record is the map's own memory, not a library resource.
    DestroyWater();
}

void GMap::Destroy()
{
    if (ground)
    {
        destroy_bitmap(ground);
        ground = 0;
    }
    if (cleanground)
    {
        destroy_bitmap(cleanground);
        cleanground = 0;
    }
    if (classmap)
    {
        destroy_bitmap(classmap);
        classmap = 0;
    }
    if (mapmusic)
    {
        destroy_sample(mapmusic);
        mapmusic = 0;
    }
    DestroyWater();
    DestroyArrays();
}

void GMap::DestroyArrays()
{
    for (int i = 0; i < MAX_STRELY; i++)
        strely[i].active = false;
    for (int i = 0; i < MAX_POWERUPS; i++)
    {
        delete powerups[i];
        powerups[i] = 0;
    }
}

void GMap::DestroyWater()
{
    delete[] water;
    water = 0;
    waterwidth = 0;
    waterheight = 0;
}

void GMap::Reset(int width, int height)
{
    DestroyArrays();
    this->width = width;
    this->height = height;
}

bool GMap::LoadMap(int n, int daynight)
{
    char name[128];

    // A failure below returns with whatever was loaded so far still held; the next Destroy or
    // LoadMap frees it.
    Destroy();
    draw_loading();

    snprintf(name, sizeof(name), "maps/map%d.jpg", n);
    ground = hload_bitmap(name);
    if (!ground)
        return false;
    // The fade is applied before cleanground is copied, so ClearGround restores the faded ground.
    if (daynight == 2)
        hfade_sprite(ground);

    cleanground = create_bitmap_ex(bitmap_color_depth(ground), ground->w, ground->h);
    if (!cleanground)
        return false;
    blit(ground, cleanground, 0, 0, 0, 0, ground->w, ground->h);

    snprintf(name, sizeof(name), "maps/map%db.pcx", n);
    classmap = hload_bitmap(name);
    if (!classmap)
        return false;

    width = ground->w;
    height = ground->h;
    ConvertClassMap();

    // A map where no soldier can ever rise is refused rather than played.
    int fx, fy;
    if (!FindFreePos(&fx, &fy))
        return false;

    // Music is tried in each data place in order and the first that loads is kept; a map without
    // music still loads.
    for (int i = 0; i < DATA_PLACE_COUNT && !mapmusic; i++)
    {
        snprintf(name, sizeof(name), "%smaps/map%d.wav", DATA_PLACES[i], n);
        mapmusic = load_wav(name);
    }
    return true;
}

// Row converters, one per depth: each reads what getpixel would give and
// writes the class as putpixel would, over the part of the ground the mask
// covers; the rest of the ground stays off the class map.

static void ConvertRows8(GMap* map, const MaskColours& mc, int w, int h, WaterBits& wb)
{
    for (int y = 0; y < h; y++)
    {
        // The mask row is overwritten in place by its classes, so after one pass the class map no
        // longer holds mask colours.
        unsigned char* row = (unsigned char*)bmp_write_line(map->classmap, y);
        for (int x = 0; x < w; x++)
            row[x] = (unsigned char)MaskClass(mc, row[x], x, y, wb);
        bmp_unwrite_line(map->classmap);
    }
}

static void ConvertRows16(GMap* map, const MaskColours& mc, int w, int h, WaterBits& wb)
{
    for (int y = 0; y < h; y++)
    {
        unsigned short* row = (unsigned short*)bmp_write_line(map->classmap, y);
        for (int x = 0; x < w; x++)
            row[x] = (unsigned short)MaskClass(mc, row[x], x, y, wb);
        bmp_unwrite_line(map->classmap);
    }
}

static void ConvertRows24(GMap* map, const MaskColours& mc, int w, int h, WaterBits& wb)
{
    for (int y = 0; y < h; y++)
    {
        unsigned char* p = (unsigned char*)bmp_write_line(map->classmap, y);
        for (int x = 0; x < w; x++, p += 3)
        {
            // The three bytes are put together low byte first; the class goes in the low byte and
            // the other two are zeroed so ClassAt reads back the bare class.
            int value = p[0] | (p[1] << 8) | (p[2] << 16);
            int c = MaskClass(mc, value, x, y, wb);
            p[0] = (unsigned char)c;
            p[1] = 0;
            p[2] = 0;
        }
        bmp_unwrite_line(map->classmap);
    }
}

static void ConvertRows32(GMap* map, const MaskColours& mc, int w, int h, WaterBits& wb)
{
    for (int y = 0; y < h; y++)
    {
        unsigned int* row = (unsigned int*)bmp_write_line(map->classmap, y);
        for (int x = 0; x < w; x++)
            row[x] = (unsigned int)MaskClass(mc, (int)row[x], x, y, wb);
        bmp_unwrite_line(map->classmap);
    }
}

void GMap::ConvertClassMap()
{
    DestroyWater();
    if (!classmap || width <= 0 || height <= 0)
        return;

    MaskColours mc;
    mc.blue = makecol(0, 0, 255);
    mc.white = makecol(255, 255, 255);
    mc.green = makecol(0, 255, 0);
    mc.red = makecol(255, 0, 0);
    mc.black = makecol(0, 0, 0);
    mc.border = height - MAP_BORDER;

    // Ground 1280x1280 with a mask 1280x1000 gives w 1280 and h 1000; rows 1000 and below are off
    // the class map, where ClassAt answers -1.
    int w = classmap->w < width ? classmap->w : width;
    int h = classmap->h < height ? classmap->h : height;
    if (w <= 0 || h <= 0)
        return;

    water = new unsigned char[((size_t)w * h + 7) / 8]();
    waterwidth = w;
    waterheight = h;
    WaterBits wb = { water, w };

    // A depth not listed leaves the mask unconverted and no point marked as water.
    switch (bitmap_color_depth(classmap))
    {
    case 8:
        ConvertRows8(this, mc, w, h, wb);
        break;
    case 15:
    case 16:
        ConvertRows16(this, mc, w, h, wb);
        break;
    case 24:
        ConvertRows24(this, mc, w, h, wb);
        break;
    case 32:
        ConvertRows32(this, mc, w, h, wb);
        break;
    }
}

void GMap::InitDone()
{
    if (ground_mode == 1)
        FillLargeGround();
    deadcount = 0;
}

void GMap::FillLargeGround()
{
}

void GMap::Draw(BITMAP* bitmap, int camx, int camy)
{
    // ground_mode 0 shows the ground, any other the class map; the DF_X by DF_Y window is centred
    // on the camera, so camx 700 with DF_X 640 starts at column 380.
    BITMAP* source = ground_mode == 0 ? ground : classmap;
    if (source)
        blit(source, bitmap, camx - DF_X / 2, camy - DF_Y / 2, 0, 0, DF_X, DF_Y);
    for (int i = 0; i < MAX_POWERUPS; i++)
        if (powerups[i])
            powerups[i]->Draw(bitmap, camx, camy);
}

void GMap::Move(GRun* run)
{
    // NewPowerUp resets the countdown to 5..14 ticks only when it places one; with every slot full
    // the countdown stays at or below 0 and a placement is tried each tick.
    pupcountdown--;
    if (pupcountdown <= 0)
        NewPowerUp();

    for (int i = 0; i < MAX_STRELY; i++)
        if (strely[i].active)
            strely[i].Move(this, run);

    if (ini.cleaning != 0 && deadcount > ini.cleaning)
        ClearGround();
}

void GMap::InsertKilled(int x, int y, int character, int dead_kind, int dir)
{
    deadcount++;
    // b_deads holds seven corpse pictures per character; the corpse is rotated to the soldier's
    // direction and drawn with its corner 20 pixels up and left of the soldier.
    BITMAP* corpse = b_deads[character * 7 + dead_kind];
    if (ground && corpse)
        rotate_sprite(ground, corpse, x - 20, y - 20, turn_of(dir));
}

void GMap::ClearGround()
{
    deadcount = 0;
    if (ground && cleanground)
        draw_sprite(ground, cleanground, 0, 0);
}

bool GMap::FindFreePos(int* x, int* y)
{
    // Rows are scanned from the top, left to right, and the first open point is taken; points
    // within 80 of the right or bottom edge are not tried, so on a 1280-wide map px runs 0..1199.
    for (int py = 0; py <= height - 81; py++)
        for (int px = 0; px <= width - 81; px++)
            if (CanMove(px, py, 1))
            {
                *x = px;
                *y = py;
                return true;
            }
    return false;
}

void GMap::GetFreePos(int* x, int* y)
{
    if (width > 0 && height > 0)
    {
        for (int round = 0; round < FREE_POS_ROUNDS; round++)
        {
            *x = rand() % width - 80;
            *y = rand() % height - 80;
            if (CanMove(*x, *y, 1))
                return;
        }
    }
    // After FREE_POS_ROUNDS misses the full scan decides, and (0, 0) is given when no point is
    // open.
    if (!FindFreePos(x, y))
    {
        *x = 0;
        *y = 0;
    }
}

// What getpixel gives for the class map, read from its row: projectiles and
// soldiers test hundreds of points a tick.
static int ClassAt(BITMAP* bmp, int x, int y)
{
    // Off the bitmap the answer is -1, which CanMove treats as blocked.
    if (x < 0 || y < 0 || x >= bmp->w || y >= bmp->h)
        return -1;
    if (!is_memory_bitmap(bmp))
        return getpixel(bmp, x, y);
    const unsigned char* row = bmp->line[y];
    switch (bitmap_color_depth(bmp))
    {
    case 8:
        return row[x];
    case 15:
    case 16:
        return ((const unsigned short*)row)[x];
    case 24:
        return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case 32:
        return (int)((const unsigned int*)row)[x];
    }
    return getpixel(bmp, x, y);
}

bool GMap::CanMove(int x, int y, int level)
{
    if (!classmap)
        return false;
    int v = ClassAt(classmap, x, y);
    // A point passes when its class is at most level: level 1 lets classes 0 and 1 through.
    return v != -1 && v <= level;
}

int GMap::CanWalk(int x, int y, double angle, double dist)
{
    // Returns a bit mask: 3 when every whole step along the path and the exact end are open;
    // otherwise bit 1 stays when moving in x alone is open and bit 2 when moving in y alone is.
    // Screen y grows downward, hence y minus the sine.
    double c = cos(angle);
    double s = sin(angle);
    int step = dist < 0 ? -1 : 1;

    bool whole = true;
    int last = abs((int)dist);
    for (int i = step; abs(i) <= last && whole; i += step)
        whole = CanMove((int)(x + i * c), (int)(y - i * s), 1);
    if (whole && CanMove((int)(x + dist * c), (int)(y - dist * s), 1))
        return 3;

    int v = 3;
    // The axis checks reach one step past dist: dist 3.5 checks steps 1 to 4.
    last = abs((int)(dist + step));
    for (int i = step; abs(i) <= last; i += step)
    {
        if (!CanMove((int)(x + i * c), y, 1))
            v &= ~1;
        if (!CanMove(x, (int)(y - i * s), 1))
            v &= ~2;
    }

    // When both axes are open alone but the straight path is not, one of them is chosen at random.
    if (v == 3)
        v = rand() % 2 == 1 ? 1 : 2;
    return v;
}

bool GMap::CanShoot(int x, int y, double angle, double dist, int level)
{
    double c = cos(angle);
    double s = sin(angle);
    // Every second unit is sampled, then the exact end: dist 6 checks 1, 3, 5 and 6.
    for (int d = 1; d < dist; d += 2)
        if (!CanMove((int)(x + d * c), (int)(y - d * s), level))
            return false;
    return CanMove((int)(x + dist * c), (int)(y - dist * s), level);
}

bool GMap::IsWater(int x, int y)
{
    if (!water || x < 0 || y < 0 || x >= waterwidth || y >= waterheight)
        return false;
    long bit = (long)y * waterwidth + x;
    return (water[bit >> 3] >> (bit & 7)) & 1;
}

void GMap::StartGame()
{
    if (ini.music && mapmusic)
        play_sample(mapmusic, 255, 128, 1000, 1);
}

void GMap::StopGame()
{
    if (ini.music && mapmusic)
        stop_sample(mapmusic);
}

void GMap::NewStrela(int x, int y, int dir, int kind, int owner, double bonus, int weapon)
{
    // The first inactive slot is used; with all MAX_STRELY slots active the shot is dropped.
    for (int i = 0; i < MAX_STRELY; i++)
        if (!strely[i].active)
        {
            strely[i].Init(x, y, dir, kind, owner, bonus, weapon);
            return;
        }
}

void GMap::NewNetStrela(int x, int y, int dir, int kind, int owner)
{
    for (int i = 0; i < MAX_STRELY; i++)
        if (!strely[i].active)
        {
            strely[i].InitMulti(x, y, dir, kind, owner);
            return;
        }
}

void GMap::DelStrelyFrom(int owner)
{
    for (int i = 0; i < MAX_STRELY; i++)
        if (strely[i].active && strely[i].owner == owner)
            strely[i].active = false;
}

void GMap::ShootHits(GRun* run)
{
    for (int i = 0; i < MAX_STRELY; i++)
    {
        GStrela* strela = &strely[i];
        // The inner loop stops once the projectile is spent, so each projectile hits at most one
        // soldier per pass.
        for (int k = 0; k < run->soldcount && strela->active; k++)
        {
            GSoldier* victim = &run->soldiers[k];
            if (!Hit(victim, strela, run))
                continue;
            // Only a kill stamps a corpse and credits the projectile's owner; each tenth frag of
            // that owner adds a message.
            InsertKilled((int)victim->x, (int)victim->y, victim->character,
                         Nparams[strela->kind].dead_kind, victim->dir);
            GSoldier* killer = &run->soldiers[strela->owner];
            killer->frags++;
            if (killer->frags % 10 == 0)
                run->view.AddFragsMess(strela->owner, run);
        }
    }
}

bool GMap::Hit(GSoldier* soldier, GStrela* strela, GRun* run)
{
    if (soldier->health <= 0)
        return false;
    if (soldier->index == strela->owner)
        return false;
    if (!strela->Hit((int)soldier->x, (int)soldier->y, soldier->radius))
        return false;
    int damage = strela->GetDemage(this, run);
    bool killed = soldier->HitBy(strela->kind, damage);
    if (killed)
        run->view.AddKillMessage(strela->owner, soldier->index, run);
    // Any hit spends the projectile, lethal or not; only a kill returns true.
    strela->active = false;
    return killed;
}

void GMap::DrawStrely(BITMAP* bitmap, int camx, int camy, bool lights, bool effects)
{
    for (int i = 0; i < MAX_STRELY; i++)
        if (strely[i].active)
            strely[i].Draw(bitmap, camx, camy, lights, effects);
}

void GMap::NewPowerUp()
{
    int slot = 0;
    // The first empty slot is taken; when none is, nothing is placed and the countdown is left as
    // it was.
    while (slot < MAX_POWERUPS && powerups[slot])
        slot++;
    if (slot == MAX_POWERUPS)
        return;

    GPowerUp* pup = new GPowerUp();
    powerups[slot] = pup;
    int x, y;
    GetFreePos(&x, &y);
    int kind = rand() % POWERUP_KINDS;
    pup->Init(x, y, kind);
    pupcountdown = rand() % 10 + 5;
}

void GMap::PickPowerUps(GRun* run)
{
    for (int i = 0; i < MAX_POWERUPS; i++)
    {
        if (!powerups[i])
            continue;
        // kind is read before Picked is given the slot's address, and the slot is not read again
        // after a pick; only the player's soldier, cursold, gets the message.
        int kind = powerups[i]->kind;
        for (int k = 0; k < run->soldcount; k++)
        {
            if (!powerups[i]->Picked(&run->soldiers[k], &powerups[i]))
                continue;
            if (k == run->cursold)
                run->view.AddBonMessage(kind);
            break;
        }
    }
}
