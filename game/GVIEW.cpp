/*
 * Draws the view of the soldier in slot run->cursold: the map around a clamped camera, soldiers
 * and projectiles, a marker on the frag leader, the viewed soldier's bars and icons, then the
 * panel, message lines and sliding frag table. UpdateCamera is meant to run before each frame's
 * drawing, since it also refills sorted, which DrawBestSold and DrawFrags read. Draw puts the
 * world on the given bitmap, while DrawAA puts it on hscreen.aaBuf and copies it back with
 * AABufToBack; in both cases the HUD goes to hscreen.actual afterwards. The Add methods keep a
 * scrolling list of short messages about the viewed soldier.
 */
#include "GVIEW.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Entry.h"
#include "GRUN.h"
#include "GSOLDIER.h"
#include "HScreen.h"
#include "params.h"

// Icon tables filled by LoadGFX and freed by Destroy; b_gv[0] marks the viewed soldier, 1..3 sit
// on the panel and 4 + weapon shows the weapon.
BITMAP* b_gv[11];
BITMAP* b_topten[3];
BITMAP* b_bestsold[4];

// Endings of kill messages, one picked at random by AddKillMessage.
const char u_kill[7][40] = {
    "WAS KILLED BY YOU",
    "WAS TOO WEEK",
    "IS SMASHED TO PEACES",
    "WAS TOTALY DESTROYED",
    "IS DEAD",
    "ISN'T WITH US",
    "IS KICKED OFF",
};

const char u_killed[3][60] = {
    "KILLED YOU",
    "GOT YOU",
    "DESTROYED YOU, TRY LITTLE BIT MORE",
};

// The frag table starts 900 pixels off and slides 30 per frame, so it settles after 30 frames.
const int FRAGSLIDE_START = 900;   // pixels
const int FRAGSLIDE_STEP = 30;     // pixels per frame
const int FRAG_ROWS = 10;
const int DEVIL_FRAGS = 666;
const int DEVIL_FRAMES = 80;
const int PANEL_Y = 405;
const int PANEL_TEXT_Y = 427;

// Frame of the leader marker; runs on for the whole program, never reset.
static int bestsold_frame = 0;

// qsort comparator over GSoldier pointers, most frags first; qsort gives ties no fixed order.
int compare(const void* a, const void* b)
{
    const GSoldier* first = *(GSoldier* const*)a;
    const GSoldier* second = *(GSoldier* const*)b;
    return second->frags - first->frags;
}

GView::GView()
    : camx(0), camy(0), director(false), fragslide(0), devilcount(0)
{
    // sorted starts all NULL, so DrawBestSold draws no marker before the first CountFrags.
    for (int i = 0; i < MESSAGE_LINES; i++)
        memset(messages[i], 0, MESSAGE_LEN);
    for (int i = 0; i < 21; i++)
        sorted[i] = NULL;
}

GView::~GView()
{
}

// Clears the message lines and shows the 666-frag message for the next 80 HUD frames in which it
// applies.
void GView::Init(GSoldier* soldier)
{
    for (int i = 0; i < MESSAGE_LINES; i++)
        messages[i][0] = '\0';
    devilcount = DEVIL_FRAMES;
}

bool GView::LoadGFX(GRun* run)
{
    // Destroy first, so loading again frees the earlier bitmaps; a failed load returns false with
    // the tables partly filled.
    Destroy();
    if (!run->LoadBitmaps(b_gv, 11, 1, "gfx/view/V%d.bmp"))
        return false;
    if (!run->LoadBitmaps(b_topten, 3, 1, "gfx/view/TOPTEN%d.BMP"))
        return false;
    if (!run->LoadBitmaps(b_bestsold, 4, 1, "gfx/view/BSOLD%d.BMP"))
        return false;
    return true;
}

static void DestroyIcons(BITMAP** array, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (array[i])
            destroy_bitmap(array[i]);
        // Slots are set to NULL after freeing, so a second Destroy frees nothing twice.
        array[i] = NULL;
    }
}

void GView::Destroy()
{
    DestroyIcons(b_gv, 11);
    DestroyIcons(b_topten, 3);
    DestroyIcons(b_bestsold, 4);
}

void GView::UpdateCamera(GRun* run)
{
    const GSoldier& s = run->soldiers[run->cursold];
    camx = (int)s.x;
    camy = (int)s.y;
    // A soldier near the left edge gives camx DF_X / 2, which puts the picture's left edge at map
    // x 0.
    if (camx < DF_X / 2)
        camx = DF_X / 2;
    if (camy < DF_Y / 2)
        camy = DF_Y / 2;
    // The upper bound last: on a map smaller than the picture the far edges meet.
    if (camx > run->map.width - DF_X / 2)
        camx = run->map.width - DF_X / 2;
    if (camy > run->map.height - DF_Y / 2)
        camy = run->map.height - DF_Y / 2;
    // sorted is rebuilt each frame, so the leader marker and frag table follow the current frags.
    CountFrags(run);
}

void GView::CountFrags(GRun* run)
{
    for (int i = 0; i < run->soldcount; i++)
        sorted[i] = &run->soldiers[i];
    // Only the first soldcount of the 21 slots are filled and sorted.
    qsort(sorted, run->soldcount, sizeof(sorted[0]), compare);
}

// Steps of a frame that go into the map picture: ground, leader, soldiers,
// projectiles, the viewed soldier's marks.
void GView::DrawWorld(BITMAP* bitmap, GRun* run, bool lights, bool flashes)
{
    // Draw order sets the layering: ground, leader marker, soldiers, projectiles, then the viewed
    // soldier's marks on top.
    run->map.Draw(bitmap, camx, camy);
    DrawBestSold(bitmap);
    for (int i = 0; i < run->soldcount; i++)
        run->soldiers[i].Draw(bitmap, camx, camy, lights, flashes);
    run->map.DrawStrely(bitmap, camx, camy, lights, flashes);
    DrawCurSold(bitmap, run);
}

// Steps drawn at full size on the drawing bitmap: panel, messages, frag table.
void GView::DrawHud(GRun* run)
{
    DrawMenu(hscreen.actual, run);
    // While the soldier lives, fragslide is held at its start, so the table slides in afresh after
    // each death.
    if (run->soldiers[run->cursold].health > 0)
        fragslide = FRAGSLIDE_START;
    else
        DrawFrags(run);
}

void GView::Draw(BITMAP* bitmap, GRun* run, bool lights, bool flashes)
{
    DrawWorld(bitmap, run, lights, flashes);
    DrawHud(run);
}

void GView::DrawAA(GRun* run, bool lights, bool flashes)
{
    DrawWorld(hscreen.aaBuf, run, lights, flashes);
    // The world is drawn at the anti-aliasing buffer first and copied back before the HUD goes on
    // top.
    hscreen.AABufToBack();
    DrawHud(run);
}

void GView::DrawBestSold(BITMAP* bitmap)
{
    const GSoldier* leader = sorted[0];
    BITMAP* frame = b_bestsold[bestsold_frame];
    if (leader && frame)
    {
        int sx = (int)(leader->x - camx + DF_X / 2);
        int sy = (int)(leader->y - camy + DF_Y / 2);
        draw_sprite(bitmap, frame, sx - frame->w / 2, sy - frame->h / 2);
    }
    // The marker frame cycles 0..3, one step per drawn frame, even when there is no leader.
    bestsold_frame++;
    if (bestsold_frame > 3)
        bestsold_frame = 0;
}

static void DrawIcon(BITMAP* bitmap, BITMAP* icon, int x, int y)
{
    if (icon)
        draw_sprite(bitmap, icon, x, y);
}

// Shown for good above 60 ticks, blinking five on, five off in the last 60.
bool GView::EffectIconVisible(int timer)
{
    if (timer > 60)
        return true;
    // For example 54 is shown, 55..59 hidden, and 0 or less never shown.
    return timer > 0 && timer % 10 <= 4;
}

void GView::DrawAimLine(BITMAP* bitmap, const GSoldier& s, int sx, int sy)
{
    const WeaponParam& w = Zparams[s.weapon];
    int kind = w.shot_kind;
    double a = s.angle;
    if (s.ammo[kind] > 0)
    {
        double fwd = w.muzzle_fwd;
        double side = w.muzzle_side;
        // The muzzle's forward and side offsets become a distance and angle, then are turned by -a
        // because screen y grows downward.
        double f = sqrt(fwd * fwd + side * side);
        double g = atan2(side, fwd);
        int x1 = (int)(sx + f * cos(g - a));
        int y1 = (int)(sy + f * sin(g - a));
        // The line is as long as the shot kind's base range.
        int x2 = (int)(x1 + cos(-a) * Nparams[kind].range);
        int y2 = (int)(y1 + sin(-a) * Nparams[kind].range);
        int colour;
        // Red while reloading, otherwise a new random colour every frame.
        if (s.reload != 0)
            colour = makecol(250, 0, 0);
        else
        {
            // Draw order fixed: r1, r2, r3, used as blue, green, red.
            int r1 = rand() % 256;
            int r2 = rand() % 256;
            int r3 = rand() % 256;
            colour = makecol(r3, r2, r1);
        }
        line(bitmap, x1, y1, x2, y2, colour);
    }
    else
    {
        // Without ammo, a fixed red line from 20 to 320 pixels ahead.
        int x1 = (int)(sx + 20 * cos(-a));
        int y1 = (int)(sy + 20 * sin(-a));
        int x2 = (int)(x1 + 300 * cos(-a));
        int y2 = (int)(y1 + 300 * sin(-a));
        line(bitmap, x1, y1, x2, y2, makecol(250, 0, 0));
    }
}

void GView::DrawCurSold(BITMAP* bitmap, GRun* run)
{
    const GSoldier& s = run->soldiers[run->cursold];
    const SoldierParam& c = Sparams[s.character];
    int sx = (int)(s.x - camx + DF_X / 2);
    int sy = (int)(s.y - camy + DF_Y / 2);

    DrawIcon(bitmap, b_gv[0], sx - 15, sy - 15);
    if (s.health > 0)
    {
        // The bar is 22 pixels at the character's full value: health 50 of 100 gives 11 pixels,
        // starting at sx - 12.
        int x2 = (int)(sx - 12 + (22 * s.health) / c.health);
        line(bitmap, sx - 12, sy + 12, x2, sy + 12, makecol(255, 0, 0));
    }
    if (s.armour > 0)
    {
        int x2 = (int)(sx - 12 + (22 * s.armour) / c.armour);
        line(bitmap, sx - 12, sy + 14, x2, sy + 14, makecol(200, 200, 255));
    }
    for (int j = 0; j < PUP_TIMERS; j++)
        if (EffectIconVisible(s.puptimer[j]))
            DrawIcon(bitmap, b_s_bonus[j], sx - 25 + 10 * j, sy + 16);
    if (director && s.health > 0)
        DrawAimLine(bitmap, s, sx, sy);
}

// 0 for nothing left, else the truncated share of the maximum.
int GView::Percent(int value, double maximum)
{
    // 37 of 150 gives 3700 / 150 = 24.67, truncated to 24.
    if (value <= 0)
        return 0;
    return (int)((value * 100) / maximum);
}

static FONT* HudFont()
{
    // The first object of the fonts datafile when it is loaded, else the library's default font.
    if (fonts)
        return (FONT*)fonts[0].dat;
    return font;
}

static void DrawNumber(BITMAP* bitmap, int value, int x, int colour)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    textout_centre_ex(bitmap, HudFont(), text, x, PANEL_TEXT_Y, colour, -1);
}

void GView::DrawMenu(BITMAP* bitmap, GRun* run)
{
    // The panel and messages are drawn on hscreen.actual.
    BITMAP* target = hscreen.actual;
    const GSoldier& s = run->soldiers[run->cursold];
    const SoldierParam& c = Sparams[s.character];
    int kind = Zparams[s.weapon].shot_kind;

    for (int i = 0; i < MESSAGE_LINES; i++)
        if (messages[i][0])
            textout_ex(target, font, messages[i], 10, 10 + 20 * i, makecol(200, 255, 0), -1);

    // Weapon pictures only while the weapon's shot kind has ammo; the ammo count is drawn either
    // way.
    if (s.ammo[kind] > 0)
    {
        DrawIcon(target, b_zbraneB[s.weapon], 0, PANEL_Y);
        DrawIcon(target, b_gv[4 + s.weapon], 150, PANEL_Y);
    }
    DrawNumber(target, s.ammo[kind], 250, makecol(160, 160, 90));
    DrawIcon(target, b_gv[3], 290, PANEL_Y);
    DrawNumber(target, s.frags, 375, makecol(255, 6, 6));
    DrawIcon(target, b_gv[2], 405, PANEL_Y);
    DrawNumber(target, Percent(s.armour, c.armour), 484, makecol(166, 166, 90));
    DrawIcon(target, b_gv[1], 510, PANEL_Y);
    DrawNumber(target, Percent(s.health, c.health), 595, makecol(166, 166, 90));

    // devilcount runs down one per HUD frame while the soldier holds 666 or more frags.
    if (s.frags >= DEVIL_FRAGS && devilcount > 0)
    {
        int r1 = rand() % 256;
        int r2 = rand() % 256;
        int r3 = rand() % 256;
        textout_centre_ex(target, HudFont(), "You are devil - 666 frags !!", 320, 180,
                          makecol(r3, r2, r1), -1);
        devilcount--;
    }
}

void GView::DrawFrags(GRun* run)
{
    BITMAP* target = hscreen.actual;
    int n = run->soldcount < FRAG_ROWS ? run->soldcount : FRAG_ROWS;
    int h = b_topten[1] ? b_topten[1]->h : 0;
    // The table is centred on y 240: 4 rows 40 pixels high start at 160.
    int top = 240 - (n * h) / 2;

    if (b_topten[0])
        draw_sprite(target, b_topten[0], 320 - b_topten[0]->w / 2,
                    top - b_topten[0]->h - fragslide / 2);
    if (b_topten[2])
        draw_sprite(target, b_topten[2], 320 - b_topten[2]->w / 2,
                    top + n * h + fragslide / 2);

    for (int j = 0; j < n; j++)
    {
        const GSoldier* s = sorted[j];
        int ry = top + j * h;
        // Even rows enter from the right and odd rows from the left, while header and footer come
        // in from above and below at half the offset.
        int cx = (j % 2 == 0) ? 320 + fragslide : 320 - fragslide;
        // Soldier slot 0 is shown in yellow, everyone else in red.
        int colour = (s == &run->soldiers[0]) ? makecol(250, 250, 100) : makecol(250, 100, 100);
        char frags[16];
        snprintf(frags, sizeof(frags), "%d", s->frags);
        if (b_topten[1])
            draw_sprite(target, b_topten[1], cx - b_topten[1]->w / 2, ry);
        DrawIcon(target, b_solds[Sparams[s->character].body], cx - 90, ry + 5);
        textout_centre_ex(target, font, s->name, cx, ry + 10, colour, -1);
        textout_centre_ex(target, font, frags, cx + 75, ry + 10, colour, -1);
    }

    // 900 is a multiple of 30, so fragslide reaches exactly 0 and stays there.
    if (fragslide != 0)
        fragslide -= FRAGSLIDE_STEP;
}

void GView::AddMessage(const char* text)
{
    int k = 0;
    // The first empty line takes the text; when every line is full, all move up one and the last
    // is reused.
    while (k < MESSAGE_LINES && messages[k][0])
        k++;
    if (k == MESSAGE_LINES)
    {
        memmove(messages[0], messages[1], (MESSAGE_LINES - 1) * MESSAGE_LEN);
        k = MESSAGE_LINES - 1;
    }
    // Longer texts are cut to the line's 99 characters.
    snprintf(messages[k], MESSAGE_LEN, "%s", text);
}

void GView::AddBonMessage(int kind)
{
    char text[64];
    snprintf(text, sizeof(text), "SEBRAL JSI %s", Pparams[kind].name);
    AddMessage(text);
}

void GView::AddKillMessage(int killer, int victim, GRun* run)
{
    char text[128];
    if (killer == run->cursold)
    {
        // The killer test comes first, so a soldier killed by the viewed soldier, the viewed
        // soldier included, gets a u_kill ending.
        int r = rand();
        snprintf(text, sizeof(text), "%s %s", run->soldiers[victim].name, u_kill[r % 7]);
    }
    else if (victim == run->cursold)
    {
        int r = rand();
        snprintf(text, sizeof(text), "%s %s", run->soldiers[killer].name, u_killed[r % 3]);
    }
    else
        return;
    AddMessage(text);
}

void GView::AddFragsMess(int index, GRun* run)
{
    // Only the viewed soldier's frag count is reported.
    if (index != run->cursold)
        return;
    char text[40];
    snprintf(text, sizeof(text), "YOU HAVE %d FRAGS", run->soldiers[index].frags);
    AddMessage(text);
}
