// Projectile bodies and their soft-edge masks, smoke, flame, blood,
// shield hits, water splashes and the light maps.
#include "datagen.h"

#include <cmath>

namespace {

const Colour ink = rgb(22, 20, 18);

// Soft-edged kinds fit 10x10 and are drawn round so that any rotation keeps them whole.
void bullet(Canvas& c)  // kind 0: tracer
{
    // The dark, wider capsule goes down first and each brighter, thinner shape over it, so the
    // order of the three calls decides what stays visible; the white tip at x 11.3 puts the
    // tracer's head toward larger x.
    c.capsule(2.5f, 7, 11.5f, 7, 1.6f, rgb(120, 70, 10));
    c.capsule(3.5f, 7, 11.5f, 7, 1.0f, rgb(255, 220, 90));
    c.circle(11.3f, 7, 1.0f, rgb(255, 255, 220));
}

void ice(Canvas& c)  // kind 1
{
    // A rhombus with its long axis along x, from 0.6 to 9.8, with a paler, smaller rhombus over
    // it; mask index 0 stretches dy by 1.6 to follow this long, thin outline.
    c.polygon({{9.8f, 5}, {5, 2.2f}, {0.6f, 5}, {5, 7.8f}}, rgb(150, 220, 255));
    c.polygon({{9.3f, 5}, {5, 3.6f}, {2.5f, 5}, {5, 6.4f}}, rgb(235, 252, 255));
}

void grenade(Canvas& c)  // kind 2
{
    // The ink disc is 0.8 wider than the green one drawn over it, which leaves an outline of that
    // width; the small pale circle up and left is drawn last so it stays on top.
    c.circle(5, 5, 4.4f, ink);
    c.circle(5, 5, 3.6f, rgb(92, 108, 56));
    c.box(5, 5, 0.8f, 3.6f, 0, rgb(214, 172, 64));
    c.circle(3.8f, 3.8f, 1.1f, rgb(160, 176, 110));
}

// Each circle's centre sits further toward +x (5, then 5.6, then 6), so the hottest part lies on
// the leading side, the side the tracer's tip points to.
void hot_spark(Canvas& c, Colour outer, Colour inner)  // kinds 3, 9
{
    c.circle(5, 5, 3.4f, outer);
    c.circle(5.6f, 5, 2.0f, inner);
    c.circle(6, 5, 1.0f, rgb(255, 255, 235));
}

void flame(Canvas& c)  // kind 4
{
    // Three nested ellipses whose centres move right as they shrink (4.6, 5.4, 6.0), so the yellow
    // core lies toward +x like the spark's.
    c.ellipse(4.6f, 5, 4.3f, 3.6f, 0, rgb(230, 70, 20));
    c.ellipse(5.4f, 5, 3.0f, 2.5f, 0, rgb(255, 160, 30));
    c.ellipse(6.0f, 5, 1.7f, 1.4f, 0, rgb(255, 240, 140));
}

// size scales every radius around the same centre; for kind 6 at 0.75 the radii are 3.375, 2.4 and
// 1.275.
void plasma(Canvas& c, float size)  // kinds 5, 6
{
    c.circle(5, 5, 4.5f * size, rgb(70, 200, 40));
    c.circle(5, 5, 3.2f * size, rgb(160, 255, 90));
    c.circle(5, 5, 1.7f * size, rgb(240, 255, 220));
}

void pellet(Canvas& c)  // kind 7
{
    // The ink disc is 0.6 wider than the grey one, which leaves a thin outline around the pellet.
    c.circle(4, 4, 1.9f, ink);
    c.circle(4, 4, 1.3f, rgb(200, 200, 190));
}

void rocket(Canvas& c)  // kind 8
{
    // The fins are drawn before the body capsules, so the body covers the fins' roots; the red
    // nose from x 16 to 19.5 points toward +x like the other bodies, and the pale stripe at y 11.2
    // lies just above the centre line.
    c.polygon({{4, 6}, {8, 9}, {8, 15}, {4, 18}}, ink);
    c.polygon({{4.8f, 7}, {8, 9.7f}, {8, 14.3f}, {4.8f, 17}}, rgb(70, 80, 44));
    c.capsule(5, 12, 19, 12, 2.8f, ink);
    c.capsule(5, 12, 18.5f, 12, 2.1f, rgb(110, 124, 70));
    c.capsule(16, 12, 19.5f, 12, 1.9f, rgb(210, 50, 36));
    c.capsule(6, 11.2f, 16, 11.2f, 0.5f, rgb(170, 186, 120));
}

void draw_projectile(Canvas& c, int kind)
{
    // make_effects passes kinds 0 to 9; the default case serves kind 9 and any other value, using
    // hot_spark with a redder pair of colours than kind 3.
    switch (kind) {
    case 0: bullet(c); break;
    case 1: ice(c); break;
    case 2: grenade(c); break;
    case 3: hot_spark(c, rgb(240, 110, 20), rgb(255, 210, 80)); break;
    case 4: flame(c); break;
    case 5: plasma(c, 1.0f); break;
    case 6: plasma(c, 0.75f); break;
    case 7: pellet(c); break;
    case 8: rocket(c); break;
    default: hot_spark(c, rgb(220, 60, 20), rgb(255, 170, 50)); break;
    }
}

// Soft-edge masks, one per soft-edged kind: 0 where the body shows, rising to 255 at the rim.
// Indices: 0 ice, 1 grenade fragment, 2 flame, 3 plasma ball, 4 plasma fragment, 5 rocket fragment.
Grey soft_mask(int index)
{
    // Entries are indexed by the mask index in the comment above; d below compares pixel distance
    // with radius, so d reaches 1 at that radius, and core sets where the mask starts rising from
    // 0.
    const float radius[6] = {4.8f, 3.6f, 4.6f, 4.8f, 3.7f, 3.6f};
    const float core[6] = {0.45f, 0.35f, 0.25f, 0.3f, 0.2f, 0.35f};
    // Every pixel is overwritten below, so the starting fill of 255 has no effect on the result.
    Grey g(10, 10, 255);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            // Adding 0.5 measures from the pixel's centre, so the ten columns lie at -4.5 to 4.5
            // around the mask's centre; for index 1, pixel (9, 5) gives hypot(4.5, 0.5) ≈ 4.53 and
            // d ≈ 1.26.
            float dx = x + 0.5f - 5, dy = y + 0.5f - 5;
            if (index == 0)
                dy *= 1.6f;  // the ice shard is long and thin
            float d = std::hypot(dx, dy) / radius[index];
            float t = smoothstep(core[index], 1.0f, d);
            g.at(x, y) = (uint8_t)std::lround(255 * t);
        }
    return g;
}

void smoke_puff(Canvas& c, Rng& r)
{
    for (int i = 0; i < 7; i++) {
        // The seven outer circles sit at angles 0, 0.9 and so on up to 5.4 radians, nearly a full
        // turn; every range call takes the next draw from r, so reordering these calls changes the
        // whole puff.
        float a = i * 0.9f, d = r.range(1.5f, 3.5f);
        c.circle(8 + std::cos(a) * d, 8 + std::sin(a) * d, r.range(3.2f, 4.2f), rgb(96, 96, 96));
    }
    for (int i = 0; i < 5; i++) {
        float a = i * 1.3f, d = r.range(0.5f, 2.5f);
        c.circle(7.5f + std::cos(a) * d, 7.5f + std::sin(a) * d, r.range(2.2f, 3.0f), rgb(150, 150, 148));
    }
    // The lightest circle is drawn last and up and left of the puff's centre, as a highlight.
    c.circle(6.5f, 6.5f, 1.8f, rgb(190, 190, 186));
}

// Smoke masks: puff j (1 next to the rocket .. 8 farthest) grows and thins out.
Grey smoke_mask(int j, int size)
{
    // t runs from 0 for j 1 to 1 for j 8: with size 16 the radius grows from 3.52 to 7.68 pixels
    // while density falls from 0.9 to 0.25.
    Grey g(size, size, 255);
    float t = (j - 1) / 7.0f;
    float radius = (0.22f + 0.26f * t) * size, density = 0.9f - 0.65f * t;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // The seed 700 + j gives each puff its own noise; with noise in 0..1, (n - 0.5) * 0.6
            // moves d by up to 0.3 either way, which roughens the rim.
            float n = fractal_noise(x * 0.25f, y * 0.25f, 3, 700 + j);
            float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / radius + (n - 0.5f) * 0.6f;
            float smoke = density * (1 - smoothstep(0.3f, 1.0f, d));
            // A higher mask value means less smoke: where smoke reaches its density of 0.9 at j 1
            // the value is about 26, and at j 8 with 0.25 it is about 191.
            g.at(x, y) = (uint8_t)std::lround(255 * (1 - smoke));
        }
    return g;
}

// The flame behind a smoking projectile: the projectile faces right, so the flame streams left.
void trail_flame(Canvas& c)
{
    // Both polygons share the point (15, 10) at the flame's root; the outer reaches left to x 1.5
    // and the inner only to 4.5, so the orange layer stays inside the red.
    c.polygon({{15, 10}, {11, 6}, {5, 7.5f}, {1.5f, 10}, {5, 12.5f}, {11, 14}}, rgb(220, 60, 16));
    c.polygon({{15, 10}, {12, 7.5f}, {7, 8.6f}, {4.5f, 10}, {7, 11.4f}, {12, 12.5f}}, rgb(255, 150, 30));
    c.ellipse(12.5f, 10, 3.2f, 1.8f, 0, rgb(255, 240, 150));
}

// The flame mask is not rotated with the flame, so it is round.
Grey disc_mask(int size, float inner, float outer)
{
    // Unlike soft_mask, inner and outer are distances in pixels from the centre, not fractions of
    // a radius; make_effects passes 2.0 and 9.5.
    Grey g(size, size, 255);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
            g.at(x, y) = (uint8_t)std::lround(255 * smoothstep(inner, outer, d));
        }
    return g;
}

// Blood frames are shown from index 4 down to 0: index 4 is the first spurt.
void blood_frame(Canvas& c, int index)
{
    // t is 0 at index 4 and 1 at index 0. Re-seeding with the same 400 on every call gives each
    // frame the same sequence of draws, so with a seeded generator each drop keeps its angle and
    // only moves outward.
    float t = (4 - index) / 4.0f;
    Rng r(400);
    for (int i = 0; i < 18; i++) {
        float a = r.range(0, 6.2832f), speed = r.range(0.4f, 1.0f);
        // At index 4 a drop lies 4 + 4.2 × speed from the centre; at index 0 it lies 4 + 14 ×
        // speed, while its size shrinks to 0.45 of the drawn value.
        float d = 4 + 14 * speed * (0.3f + 0.7f * t);
        float size = (1.0f - 0.55f * t) * r.range(1.0f, 2.2f);
        c.circle(20 + std::cos(a) * d, 20 + std::sin(a) * d, size, mix(rgb(190, 20, 16), rgb(110, 8, 8), t));
    }
    if (index >= 3)
        c.circle(20, 20, 5 - t * 6, rgb(200, 24, 18));
}

// Shield hit: a bright ring that widens and fades (index 4 first).
void shield_frame(Canvas& c, int index)
{
    float t = (4 - index) / 4.0f;
    // From index 4 to index 0 the ring widens from radius 13 to 20, its width falls from 2.6 to
    // 1.4, and the six sparks, 60 degrees apart, turn by up to 0.5 radians and shrink from radius
    // 2 to 1.
    float r = 13 + 7 * t;
    Colour edge = mix(rgb(200, 245, 255), rgb(60, 140, 230), t);
    c.ring(22, 22, r, 2.6f - 1.2f * t, edge);
    for (int i = 0; i < 6; i++) {
        float a = i * 1.0472f + t * 0.5f;
        c.circle(22 + std::cos(a) * r, 22 + std::sin(a) * r, 2.0f - t, rgb(255, 255, 255));
    }
    if (index == 4)
        c.ring(22, 22, r - 4, 1.0f, rgb(150, 220, 255));
}

void water_frame(Canvas& c, int frame)
{
    const Colour foam = rgb(225, 240, 250), ripple = rgb(150, 195, 225);
    // grow is 0, 2.5 and 5 for frames 0 to 2, so the inner ring goes from radius 12 to 17; the
    // seed 500 + frame gives each frame its own scatter of foam.
    float grow = frame * 2.5f;
    c.ring(24, 24, 12 + grow, 1.4f, ripple);
    c.ring(24, 24, 18 + grow * 0.8f, 1.0f, mix(ripple, foam, 0.3f));
    Rng r(500 + frame);
    for (int i = 0; i < 10; i++) {
        float a = r.range(0, 6.2832f), d = r.range(9, 15) + grow;
        c.circle(24 + std::cos(a) * d, 24 + std::sin(a) * d, r.range(0.8f, 1.6f), foam);
    }
}

}  // namespace

void make_effects(Output& out)
{
    for (int kind = 0; kind < 10; kind++) {
        // The file number is kind + 1, so GSTRELA1 holds kind 0 and GSTRELA10 holds kind 9.
        std::string name = format("gfx/shoots/GSTRELA%d.BMP", kind + 1);
        Canvas c = out.canvas(name);
        draw_projectile(c, kind);
        out.sprite(name, c);
    }
    // Mask file m uses soft_mask's index m, so SMASK0 is the ice mask and SMASK5 the rocket
    // fragment.
    for (int m = 0; m < 6; m++)
        out.blue_mask(format("gfx/shoots/SMASK%d.BMP", m), soft_mask(m));

    Rng r(600);
    Canvas puff = out.canvas("gfx/shoots/GKOUR1.BMP");
    smoke_puff(puff, r);
    out.sprite("gfx/shoots/GKOUR1.BMP", puff);
    for (int j = 1; j <= 8; j++) {
        std::string name = format("gfx/fog/KOUR%dM.BMP", j);
        // smoke_mask makes a square image from the manifest's width, while claim also compares the
        // height, so a non-square entry counts as a failure.
        out.grey_map(name, smoke_mask(j, out.width(name)));
    }
    Canvas fire = out.canvas("gfx/shoots/FIRE0.BMP");
    trail_flame(fire);
    out.sprite("gfx/shoots/FIRE0.BMP", fire);
    // The mask takes its size from the manifest's width, and the disc rises from 2 to 9.5 pixels
    // from its centre.
    out.blue_mask("gfx/shoots/FIRE1.BMP", disc_mask(out.width("gfx/shoots/FIRE1.BMP"), 2.0f, 9.5f));

    for (int i = 0; i < 5; i++) {
        // Blood and shield both have five frames, and the files are numbered i + 1, so akrev5 and
        // astit5 hold index 4, the first frame shown.
        Canvas b = out.canvas(format("gfx/anim/akrev%d.bmp", i + 1));
        blood_frame(b, i);
        out.sprite(format("gfx/anim/akrev%d.bmp", i + 1), b);
        Canvas s = out.canvas(format("gfx/anim/astit%d.bmp", i + 1));
        shield_frame(s, i);
        out.sprite(format("gfx/anim/astit%d.bmp", i + 1), s);
    }
    for (int f = 0; f < 3; f++) {
        Canvas w = out.canvas(format("gfx/anim/awoda%d.bmp", f + 1));
        water_frame(w, f);
        out.sprite(format("gfx/anim/awoda%d.bmp", f + 1), w);
    }
    // 0: held weapon, 1: ice, plasma and rocket, 2: fragments and flame, 3: spare, large and soft.
    const float peaks[4] = {70, 100, 80, 60};
    const float powers[4] = {1.3f, 1.6f, 1.5f, 1.2f};
    // Each light map takes both sides from the manifest entry, with peak and power picked by the
    // slot named in the comment above.
    for (int i = 0; i < 4; i++) {
        std::string name = format("gfx/lights/LMASK%d.BMP", i);
        out.light(name, make_radial_light(out.width(name), out.height(name), peaks[i], powers[i]));
    }
}
