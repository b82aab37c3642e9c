// Weapons in hand and on the HUD, muzzle flashes with their lights, ammunition icons.
#include "datagen.h"
#include "pen.h"

#include <algorithm>
#include <cmath>

namespace {

// A palette shared by the in-hand weapons, the HUD pictures and the ammunition icons.
const Colour metal = rgb(70, 74, 82), metal_dark = rgb(40, 42, 48), metal_light = rgb(150, 156, 166);
const Colour wood = rgb(128, 82, 42), brass = rgb(214, 172, 64), olive = rgb(92, 108, 56);
const Colour olive_dark = rgb(60, 72, 36), frost = rgb(130, 225, 255), lime = rgb(150, 255, 80);
const Colour fuel_red = rgb(196, 44, 32), flame_orange = rgb(255, 150, 30), flame_yellow = rgb(255, 235, 120);

// Extent of each weapon in its own frame, for fitting it into the HUD picture.
struct Extent {
    float x1, x2, y1, y2;
};
// Bounding boxes in weapon units, indexed in the same weapon order as draws[] in draw_weapon. The
// y ranges need not straddle 0: the machine gun spans 4.5 to 15.5, and hud_weapon recentres it.
const Extent extents[7] = {
    {0, 23, 4.5f, 15.5f},   // 0: machine gun, at the right side
    {3, 24.5f, -3.5f, 3.5f}, // 1: freezer
    {3.5f, 21, -4.5f, 4.5f}, // 2: grenade launcher
    {-15, 32, -6, 6},        // 3: flamethrower with its tanks
    {2, 24, -4, 4},          // 4: plasma gun
    {0, 23, -2.5f, 2.5f},    // 5: shotgun
    {-15, 23.5f, 2, 10},     // 6: rocket launcher, on the right shoulder
};
// Animation frames per weapon. The frame index selects from spin[4], pulse[4] and size[3] in the
// drawing functions, so it must stay below the count here.
const int frame_counts[7] = {4, 4, 1, 3, 4, 1, 1};

void machine_gun(const Pen& p, int frame, bool fill)
{
    p.box(4, 12, 3.2f, 2.6f, olive, 0.6f);
    p.bar(0, 14, 8, 2.4f, metal, 0.8f);
    p.bar(12, 22.5f, 8, 1.7f, metal_dark, 0.6f);
    // Outline pass: only the body shapes are drawn. The detail below comes on the fill pass.
    if (!fill)
        return;
    for (int i = 0; i < 4; i++)
        p.circle(5.5f + i * 1.6f, 10.6f - i * 0.55f, 0.7f, brass);
    float spin[4] = {-1.0f, -0.35f, 0.35f, 1.0f};
    // The barrel highlight shifts between four heights from frame to frame, suggesting the barrels
    // turn.
    p.bar(13, 22, 8 + spin[frame], 0.35f, metal_light);
    p.bar(2, 12, 7.0f, 0.5f, metal_light);
    p.circle(22.3f, 8, 1.0f, rgb(20, 20, 22));
}

void freezer(const Pen& p, int frame, bool fill)
{
    p.bar(3, 11, 0, 3.2f, rgb(210, 235, 245), 1.6f);
    p.bar(10, 23.5f, 0, 1.5f, metal_light, 0.6f);
    if (!fill)
        return;
    p.bar(4, 10, -1.2f, 0.6f, rgb(255, 255, 255));
    for (int i = 0; i < 3; i++)
        p.bar(13.0f + i * 3.0f, 14.2f + i * 3.0f, 0, 1.9f, frost);
    float pulse[4] = {0.9f, 1.5f, 2.1f, 1.5f};
    // glow takes canvas coordinates, so the weapon-unit point (24, 0) is mapped through the pen's
    // origin and scale by hand. The pulse array sets both glow and core size per frame.
    p.c.glow(p.cx + 24 * p.s, p.cy, (pulse[frame] + 1.2f) * p.s, rgb(200, 250, 255, 1.0f), 1.0f);
    p.circle(23.8f, 0, pulse[frame] * 0.6f, rgb(235, 255, 255));
}

void grenade_launcher(const Pen& p, int frame, bool fill)
{
    p.bar(5, 20.5f, 0, 2.6f, olive_dark, 1.0f);
    p.circle(8, 0, 4.3f, metal);
    if (!fill)
        return;
    for (int i = 0; i < 6; i++) {
        // 1.0472 rad steps 60 degrees, so six brass rounds ring the drum at radius 2.6 around (8,
        // 0).
        float a = i * 1.0472f;
        p.circle(8 + std::cos(a) * 2.6f, std::sin(a) * 2.6f, 0.85f, brass);
    }
    p.circle(8, 0, 0.9f, metal_dark);
    p.bar(18.5f, 20.5f, 0, 2.2f, metal_dark);
    p.bar(10, 18, -1.3f, 0.5f, olive);
}

void flamethrower(const Pen& p, int frame, bool fill)
{
    p.limb(-13, 3, -6, 3, 2.7f, fuel_red);
    p.limb(-13, -3, -6, -3, 2.7f, fuel_red);
    p.limb(-6, 3.5f, 6, 2.5f, 0.9f, metal_dark);
    p.bar(4, 28, 0, 1.5f, metal, 0.5f);
    p.bar(26, 30.5f, 0, 2.1f, metal_dark, 0.5f);
    if (!fill)
        return;
    p.limb(-12, 2.2f, -7, 2.2f, 0.6f, rgb(240, 120, 100));
    p.limb(-12, -3.8f, -7, -3.8f, 0.6f, rgb(240, 120, 100));
    p.bar(6, 24, -0.6f, 0.4f, metal_light);
    float size[3] = {1.2f, 1.7f, 1.0f};
    // The flame at the nozzle changes size across the three frames.
    p.ellipse(31.2f, 0, size[frame] * 1.1f, size[frame] * 0.8f, flame_orange);
    p.circle(30.8f, 0, size[frame] * 0.45f, flame_yellow);
}

void plasma_gun(const Pen& p, int frame, bool fill)
{
    p.bar(2, 18, 0, 3.2f, rgb(66, 58, 88), 1.4f);
    p.bar(15, 23.5f, -2.2f, 0.9f, metal, 0.4f);
    p.bar(15, 23.5f, 2.2f, 0.9f, metal, 0.4f);
    if (!fill)
        return;
    p.bar(3, 15, -2.0f, 0.5f, rgb(120, 110, 150));
    p.c.glow(p.cx + 10 * p.s, p.cy, 3.4f * p.s, rgb(170, 255, 110, 1.0f), 1.2f);
    p.circle(10, 0, 1.6f, rgb(220, 255, 190));
    // A bolt moves along the barrel with the frame: x = 16.5, 18.3, 20.1, 21.9 for frames 0 to 3,
    // each with its own glow.
    float x = 16.5f + frame * 1.8f;
    p.c.glow(p.cx + x * p.s, p.cy, 2.6f * p.s, rgb(160, 255, 90, 1.0f), 1.0f);
    p.circle(x, 0, 0.8f, rgb(230, 255, 200));
}

void shotgun(const Pen& p, int frame, bool fill)
{
    p.bar(0, 8, 0, 2.2f, wood, 1.0f);
    p.bar(6, 12.5f, 0, 1.9f, metal, 0.5f);
    p.bar(10, 22.5f, -0.9f, 0.85f, metal_dark);
    p.bar(10, 22.5f, 0.9f, 0.85f, metal_dark);
    p.bar(13, 17.5f, 0, 1.7f, wood, 0.6f);
    if (!fill)
        return;
    p.bar(1, 7, -0.9f, 0.5f, rgb(170, 118, 70));
    p.bar(12, 22, -1.2f, 0.3f, metal_light);
}

void rocket_launcher(const Pen& p, int frame, bool fill)
{
    p.bar(-14.5f, 22.5f, 6, 3.3f, olive, 1.2f);
    p.bar(-15, -11, 6, 3.9f, olive_dark, 0.6f);
    p.box(4, 10.5f, 1.5f, 1.4f, metal_dark, 0.3f);
    if (!fill)
        return;
    p.bar(-10, 20, 4.3f, 0.7f, rgb(140, 156, 92));
    p.bar(15.5f, 18, 6, 3.3f, rgb(200, 48, 36));
    p.circle(22.3f, 6, 2.2f, metal_dark);
    p.circle(22.3f, 6, 1.3f, rgb(200, 48, 36));
}

void draw_weapon(Canvas& c, float cx, float cy, float s, int weapon, int frame, float outline)
{
    // The draw functions share one signature, so the weapon number indexes this table directly, in
    // the same order as extents.
    typedef void (*Draw)(const Pen&, int, bool);
    const Draw draws[7] = {machine_gun, freezer, grenade_launcher, flamethrower, plasma_gun, shotgun, rocket_launcher};
    Pen line{c, cx, cy, s, outline};
    Pen fill{c, cx, cy, s, 0};
    // Two passes: the outline pen draws only the body shapes. The fill pen, with outline 0,
    // redraws them and then the details on top.
    draws[weapon](line, frame, false);
    draws[weapon](fill, frame, true);
}

void hud_weapon(Canvas& c, int weapon)
{
    const Extent& e = extents[weapon];
    // The largest scale that fits both axes within margins of 12 and 10 pixels. On a 100 by 40
    // canvas the shotgun (23 by 5 units) gives min(88/23, 30/5) ≈ 3.83.
    float s = std::min((c.width() - 12) / (e.x2 - e.x1), (c.height() - 10) / (e.y2 - e.y1));
    // The extent's centre goes to the canvas centre. For that shotgun example, cx = 50 - 3.83 ×
    // 11.5 ≈ 6.
    float cx = c.width() / 2.0f - s * (e.x1 + e.x2) / 2, cy = c.height() / 2.0f - s * (e.y1 + e.y2) / 2;
    draw_weapon(c, cx, cy, s, weapon, 0, 2.0f);
}

void muzzle_flash(Canvas& c, Rng& r)
{
    std::vector<Vec> star;
    int spikes = 7;
    for (int i = 0; i < spikes * 2; i++) {
        // 14 points sweep from -1.25 to 1.25 rad around (5, 5), alternating long spikes and short
        // valleys, with y squashed by 0.9.
        float a = -1.25f + 2.5f * i / (spikes * 2 - 1);
        float len = (i % 2 == 0) ? r.range(3.6f, 5.0f) : r.range(1.2f, 2.0f);
        // The long spikes nearest straight ahead (i = 6 and 8, at about -0.10 and 0.29 rad) are
        // forced to full length, so the flash points forward.
        if (std::fabs(a) < 0.3f && i % 2 == 0)
            len = 5.0f;
        star.push_back({5 + std::cos(a) * len, 5 - std::sin(a) * len * 0.9f});
    }
    // Two points behind the centre at x = 4 close the star's base.
    star.push_back({4, 6.5f});
    star.push_back({4, 3.5f});
    c.polygon(star, flame_orange);
    c.ellipse(5.6f, 5, 2.6f, 1.6f, 0, flame_yellow);
    c.circle(5.2f, 5, 1.0f, rgb(255, 255, 235));
}

Grey radial_light(int w, int h, float peak, float power)
{
    Grey g(w, h, 0);
    // r is the smaller half-extent minus one pixel. Distances are measured to pixel centres, hence
    // the 0.5 offsets.
    float cx = w / 2.0f, cy = h / 2.0f, r = std::min(cx, cy) - 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            // The light falls as peak × (1 - d)^power and is 0 at and beyond r. With peak 110 and
            // power 1.6, d = 0.5 gives 110 × 0.33 ≈ 36.
            g.at(x, y) = d >= 1 ? 0 : (uint8_t)std::lround(peak * std::pow(1 - d, power));
        }
    return g;
}

void ammo_icon(Canvas& c, int weapon)
{
    switch (weapon) {
    case 0:  // a row of cartridges
        for (int i = 0; i < 3; i++) {
            float x = 10 + i * 10;
            // Each cartridge is a dark box with a smaller brass box drawn over it, leaving a dark
            // rim.
            c.box(x, 23, 3.2f, 8, 0, rgb(20, 18, 16), 1);
            c.box(x, 24, 2.4f, 7, 0, brass, 0.8f);
            c.ellipse(x, 14, 2.4f, 4.2f, 0, rgb(176, 120, 70));
        }
        break;
    case 1:  // ice crystal
        for (int i = 0; i < 3; i++) {
            float a = i * 1.0472f;
            // Three lines at 0, 60 and 120 degrees, each crossing the centre, make six arms. A
            // wider dark capsule under each frost one gives the outline.
            c.capsule(20 - std::cos(a) * 14, 20 - std::sin(a) * 14, 20 + std::cos(a) * 14, 20 + std::sin(a) * 14, 2.6f, rgb(20, 40, 60));
            c.capsule(20 - std::cos(a) * 13, 20 - std::sin(a) * 13, 20 + std::cos(a) * 13, 20 + std::sin(a) * 13, 1.5f, frost);
        }
        c.circle(20, 20, 4, rgb(235, 252, 255));
        break;
    case 2:  // grenade
        c.ellipse(20, 22, 10, 12, 0, rgb(20, 24, 14));
        c.ellipse(20, 22, 8.5f, 10.5f, 0, olive);
        c.box(20, 22, 8.5f, 1.6f, 0, brass);
        c.box(20, 8, 4, 3, 0, metal, 1);
        c.ellipse(17, 17, 2.5f, 3.5f, 0, rgb(140, 156, 92));
        break;
    case 3:  // jerrycan with a flame
        c.box(20, 23, 11, 13, 0, rgb(30, 10, 8), 2);
        c.box(20, 23, 9.5f, 11.5f, 0, fuel_red, 1.5f);
        c.capsule(13, 14, 27, 32, 1.2f, rgb(150, 30, 22));
        c.capsule(27, 14, 13, 32, 1.2f, rgb(150, 30, 22));
        c.polygon({{20, 2}, {26, 10}, {23, 14}, {20, 11}, {17, 14}, {14, 10}}, flame_orange);
        c.ellipse(20, 11, 2.2f, 3, 0, flame_yellow);
        break;
    case 4:  // plasma orb
        c.glow(20, 20, 18, rgb(150, 255, 80, 1.0f), 1.0f);
        c.circle(20, 20, 9, rgb(120, 230, 60));
        c.circle(20, 20, 5.5f, rgb(220, 255, 190));
        c.circle(17, 17, 2, rgb(255, 255, 255));
        break;
    case 5:  // shotgun shells
        for (int i = 0; i < 3; i++) {
            float x = 10 + i * 10;
            c.box(x, 20, 3.6f, 12, 0, rgb(30, 8, 8), 1);
            c.box(x, 18, 2.9f, 9.5f, 0, rgb(200, 36, 30), 0.8f);
            c.box(x, 29, 2.9f, 2.8f, 0, brass, 0.5f);
        }
        break;
    default:  // rocket
        c.polygon({{4, 36}, {10, 36}, {10, 28}}, rgb(60, 66, 36));
        c.polygon({{36, 4}, {36, 10}, {28, 10}}, rgb(60, 66, 36));
        c.capsule(10, 30, 30, 10, 5.2f, rgb(24, 24, 20));
        c.capsule(10, 30, 30, 10, 4.0f, olive);
        c.capsule(26, 14, 32, 8, 3.6f, rgb(210, 50, 36));
        c.polygon({{3, 32}, {8, 37}, {13, 32}, {8, 27}}, olive_dark);
        c.capsule(12, 25, 25, 12, 1.0f, rgb(150, 166, 100));
        break;
    }
}

}  // namespace

void make_weapons(Output& out)
{
    for (int w = 0; w < 7; w++) {
        for (int f = 0; f < frame_counts[w]; f++) {
            // Weapon w, frame f is stored as GZBRAN followed by w + 1 and then f; weapon 0, frame
            // 2 gives GZBRAN12.BMP.
            std::string name = "gfx/gun/GZBRAN" + std::to_string(w + 1) + std::to_string(f) + ".BMP";
            Canvas c = out.canvas(name);
            // Drawn about (32, 32) at scale 1 with a thinner outline than the 2.0 used for the HUD
            // picture.
            draw_weapon(c, 32, 32, 1.0f, w, f, 0.8f);
            out.sprite(name, c);
        }
        std::string hud = format("gfx/gun/GZBRANB%d.BMP", w + 1);
        Canvas h = out.canvas(hud);
        hud_weapon(h, w);
        out.sprite(hud, h);
        // Ammunition icons take numbers 5 to 11, one per weapon.
        std::string icon = format("gfx/view/V%d.bmp", w + 5);
        Canvas a = out.canvas(icon);
        ammo_icon(a, w);
        out.sprite(icon, a);
    }
    const float peaks[3] = {110, 90, 100};
    for (int f = 0; f < 3; f++) {
        // Seeds 300 to 302 give each of the three flash frames its own spike lengths.
        Rng r(300 + f);
        Canvas c = out.canvas(format("gfx/gun/FIRE%d.BMP", f));
        muzzle_flash(c, r);
        out.sprite(format("gfx/gun/FIRE%d.BMP", f), c);
        std::string mask = format("gfx/gun/FMASK%d.BMP", f);
        // Each light mask is sized from the dimensions the output gives for its own name. Its peak
        // varies per frame: 110, 90, 100.
        out.light(mask, radial_light(out.width(mask), out.height(mask), peaks[f], 1.6f));
    }
}

// Shared with the effects: the light maps of weapons and projectiles.
Grey make_radial_light(int w, int h, float peak, float power) { return radial_light(w, h, peak, power); }
