// Soldier bodies (small and large), legs, and corpses.
#include "datagen.h"
#include "pen.h"

#include <cmath>

namespace {

// The three characters: the fast light one, the medium one, the slow heavy one.
struct Look {
    // Colours of one character; the floats are in Pen units, multiplied by the pen scale.
    Colour cloth, cloth_dark, armour, helmet, accent;
    float half_width;  // shoulders across, pixels at scale 1
    float depth;       // shoulders front to back
    float head;        // head radius
    float pack;        // backpack size, 0 none
    float arm;         // arm radius
};

// Indexed by character number 0..2, which is the soldier file number minus one.
const Look looks[3] = {
    // cloth              cloth_dark          armour              helmet             accent            width depth head pack arm
    {rgb(104, 150, 200), rgb(62, 98, 140), rgb(170, 200, 228), rgb(48, 80, 122), rgb(250, 210, 60), 7.5f, 4.2f, 3.8f, 0.0f, 1.9f},  // 0: fast, light
    {rgb(108, 128, 60), rgb(70, 86, 38), rgb(140, 150, 88), rgb(84, 100, 52), rgb(230, 230, 210), 9.5f, 5.4f, 4.5f, 3.8f, 2.3f},     // 1: medium
    {rgb(160, 68, 44), rgb(100, 40, 26), rgb(96, 96, 104), rgb(64, 64, 72), rgb(255, 150, 40), 12.0f, 7.0f, 5.3f, 5.2f, 3.0f},       // 2: slow, heavy
};

const Colour skin = rgb(214, 168, 124);
void torso_parts(const Pen& p, const Look& k)
{
    float w = k.half_width, d = k.depth;
    // The pack sits behind the torso (negative x) and is drawn first so the torso covers its
    // front; for the medium character its centre is at x = −6.73, with half size 2.85 by 4.37.
    if (k.pack > 0)
        p.box(-d - k.pack * 0.35f, 0, k.pack * 0.75f, k.pack * 1.15f, k.cloth_dark, 1.2f);
    p.ellipse(0, 0, d, w, k.cloth);
    // In an outline pass only the silhouette is drawn; armour and highlight come only with the
    // fill.
    if (p.grow > 0)
        return;
    p.ellipse(-0.15f * d, 0, d * 0.75f, w * 0.62f, k.armour);
    // A highlight on the left (negative y) of the armour.
    p.ellipse(-0.4f * d, -0.28f * w, d * 0.3f, w * 0.22f, mix(k.armour, rgb(255, 255, 255), 0.35f));
}

// Both arms reach forward to the weapon, drawn over the torso so they read as arms.
void arm_parts(const Pen& p, const Look& k)
{
    float w = k.half_width;
    // The right arm (positive y) bends at x = 6.5 to a hand at (11.5, 3.5); the left reaches
    // further to (13.5, 0.5), so both hands end near the centre line ahead of the body.
    p.limb(0.5f, w * 0.8f, 6.5f, w * 0.72f, k.arm, k.cloth);
    p.limb(6.5f, w * 0.72f, 11.5f, 3.5f, k.arm * 0.9f, k.cloth);
    p.limb(0.5f, -w * 0.8f, 8.0f, -w * 0.45f, k.arm, k.cloth);
    p.limb(8.0f, -w * 0.45f, 13.5f, 0.5f, k.arm * 0.9f, k.cloth);
    p.circle(11.8f, 3.5f, 1.7f, skin);
    p.circle(13.8f, 0.5f, 1.7f, skin);
    if (p.grow > 0)
        return;
    // A lighter stripe along the left upper arm, drawn in the fill pass only.
    p.limb(1.0f, -w * 0.85f, 6.5f, -w * 0.55f, k.arm * 0.35f, mix(k.cloth, rgb(255, 255, 255), 0.25f));
}

void head_parts(const Pen& p, const Look& k, int character)
{
    p.circle(1.0f, 0, k.head, k.helmet);
    if (p.grow > 0)
        return;
    if (character == 0)  // cap with a bright peak
        p.ellipse(1.0f + k.head * 0.8f, 0, 1.4f, k.head * 0.75f, k.accent);
    else if (character == 2)  // visor
        p.box(1.0f + k.head * 0.6f, 0, 0.9f, k.head * 0.7f, k.accent, 0.4f);
    else  // helmet band
        p.limb(1.0f, -k.head * 0.85f, 1.0f, k.head * 0.85f, 0.5f, k.accent);
    p.circle(0.2f, -k.head * 0.35f, k.head * 0.4f, mix(k.helmet, rgb(255, 255, 255), 0.3f));
}

void draw_body(Canvas& c, float cx, float cy, float s, int character, float outline)
{
    const Look& k = looks[character];
    // Each part group is drawn outline then fill before the next group, so the arms' ink lines
    // cross the finished torso and the head's cross the arms.
    Pen line{c, cx, cy, s, outline};
    Pen fill{c, cx, cy, s, 0};
    torso_parts(line, k);
    torso_parts(fill, k);
    arm_parts(line, k);
    arm_parts(fill, k);
    head_parts(line, k, character);
    head_parts(fill, k, character);
}

// Walking and running legs: the feet swing along the heading, frame 0 standing.
void draw_legs(Canvas& c, float cx, float cy, float s, int frame, float stride, float outline)
{
    const Colour trousers = rgb(74, 70, 58), boot = rgb(38, 34, 30);
    // Eight frames make one stride cycle; frame 0 has both feet at 0, and frame 2 (sin = 1) puts
    // them at +stride and −stride.
    float phase = frame * 6.2831853f / 8.0f;
    float foot[2] = {stride * std::sin(phase), -stride * std::sin(phase)};
    // Both legs are outlined in pass 0 before either is filled, so the legs share one outline.
    for (int pass = 0; pass < 2; pass++) {
        Pen p{c, cx, cy, s, pass == 0 ? outline : 0};
        for (int side = 0; side < 2; side++) {
            float y = side == 0 ? 4.0f : -4.0f;
            // The thigh runs from the hip, just behind centre, out to the foot; side 0 is the
            // right leg.
            p.limb(-1.0f, y * 0.8f, foot[side] - 1.0f, y, 2.4f, trousers);
            p.ellipse(foot[side] + 0.8f, y, 3.2f, 2.0f, boot);
        }
    }
}

const Colour blood = rgb(128, 12, 10);
const Colour blood_dark = rgb(84, 6, 6);

void splatter(Canvas& c, Rng& r, float cx, float cy, float spread, int drops, float size, Colour col)
{
    for (int i = 0; i < drops; i++) {
        // The square root spreads drops evenly over the disc's area instead of crowding the
        // centre; each drop is darkened up to halfway toward blood_dark.
        float a = r.range(0, 6.2832f), d = spread * std::sqrt(r.unit());
        c.circle(cx + std::cos(a) * d, cy + std::sin(a) * d, r.range(0.5f, size), mix(col, blood_dark, r.unit() * 0.5f));
    }
}

// A soldier lying on its back, arms flung out; the parts that a blast tore off are left out.
void draw_lying(Canvas& c, float cx, float cy, int character, Colour tint, float amount, bool torn)
{
    // The body is drawn on a 40 × 40 scratch canvas so tint touches only the body, not the ground
    // marks already on c; scale grows with character: 0.85, 0.91 and 0.97.
    Canvas body(40, 40);
    const Look& k = looks[character];
    float s = 0.85f + 0.06f * character;
    for (int pass = 0; pass < 2; pass++) {
        Pen p{body, 20, 20, s, pass == 0 ? 1.0f : 0};
        p.limb(-2, 3.5f, -13, 5.5f, 2.5f, rgb(74, 70, 58));
        // A torn body loses its left leg and left arm.
        if (!torn)
            p.limb(-2, -3.5f, -12, -7.5f, 2.5f, rgb(74, 70, 58));
        p.limb(2, k.half_width * 0.8f, 9, k.half_width + 4, k.arm, k.cloth);
        if (!torn)
            p.limb(2, -k.half_width * 0.8f, -3, -k.half_width - 5, k.arm, k.cloth);
        p.ellipse(0, 0, k.depth, k.half_width, k.cloth);
        p.circle(k.depth + k.head * 0.9f, 1.0f, k.head, k.helmet);
        if (pass == 1) {
            p.ellipse(0, 0, k.depth * 0.7f, k.half_width * 0.7f, k.armour);
            p.circle(9, k.half_width + 4, 1.6f, skin);
        }
    }
    body.tint(tint, amount);
    // The offset truncates, so cx = cy = 20 places the scratch canvas at 0, 0.
    c.draw(body, (int)cx - 20, (int)cy - 20);
}

void draw_corpse(Canvas& c, int character, int kind, Rng& r)
{
    // Ground marks go down first, then the body, then anything lying over it; pellets splatter
    // both beneath and on top.
    switch (kind) {
    case 0:  // bullets: a pool of blood
        c.ellipse(18, 21, 13, 10, 0.4f, blood_dark);
        c.ellipse(19, 20, 11, 8, 0.3f, blood);
        draw_lying(c, 20, 20, character, rgb(0, 0, 0), 0.1f, false);
        splatter(c, r, 20, 20, 6, 5, 1.3f, blood);
        break;
    case 1:  // ice: frozen pale blue, shards around
        c.ellipse(20, 20, 15, 12, 0.2f, rgb(190, 225, 245, 0.9f));
        draw_lying(c, 20, 20, character, rgb(170, 215, 245), 0.6f, false);
        for (int i = 0; i < 9; i++) {
            float a = r.range(0, 6.28f), d = r.range(9, 17);
            float x = 20 + std::cos(a) * d, y = 20 + std::sin(a) * d;
            // Diamond shards 3 pixels wide and 6 tall.
            c.polygon({{x, y - 3}, {x + 1.5f, y}, {x, y + 3}, {x - 1.5f, y}}, rgb(235, 250, 255));
        }
        break;
    case 2:  // grenade blast: scorched ground, torn body
        for (int i = 0; i < 14; i++)
            c.circle(20 + r.range(-10, 10), 20 + r.range(-10, 10), r.range(3, 6), rgb(40, 36, 32, 0.95f));
        draw_lying(c, 20, 20, character, rgb(50, 30, 20), 0.45f, true);
        splatter(c, r, 20, 20, 17, 16, 1.6f, blood);
        break;
    case 3:  // flame: charred, with embers
        c.ellipse(20, 20, 15, 12, 0.6f, rgb(34, 30, 28));
        draw_lying(c, 20, 20, character, rgb(30, 22, 18), 0.8f, false);
        for (int i = 0; i < 10; i++)
            c.circle(20 + r.range(-12, 12), 20 + r.range(-10, 10), r.range(0.6f, 1.2f), rgb(255, r.below(120) + 80, 20));
        break;
    case 4:  // plasma: dissolving in a green pool
        c.ellipse(20, 20, 16, 13, 0.1f, rgb(60, 170, 40, 0.95f));
        c.ellipse(20, 20, 11, 9, 0.1f, rgb(120, 230, 70));
        draw_lying(c, 20, 20, character, rgb(110, 210, 60), 0.55f, false);
        for (int i = 0; i < 7; i++)
            c.circle(20 + r.range(-12, 12), 20 + r.range(-10, 10), r.range(1, 2.2f), rgb(190, 255, 120));
        break;
    case 5:  // pellets: peppered, blood sprayed wide
        splatter(c, r, 20, 20, 18, 40, 1.2f, blood);
        draw_lying(c, 20, 20, character, rgb(120, 0, 0), 0.2f, false);
        splatter(c, r, 20, 20, 10, 14, 0.9f, blood_dark);
        break;
    // The default handles kind 6, the last one make_soldiers asks for.
    default:  // rocket: blown apart
        for (int i = 0; i < 10; i++)
            c.circle(20 + r.range(-12, 12), 20 + r.range(-12, 12), r.range(3, 7), rgb(46, 36, 30, 0.95f));
        splatter(c, r, 20, 20, 18, 30, 2.2f, blood);
        for (int i = 0; i < 5; i++) {
            const Look& k = looks[character];
            float x = 20 + r.range(-13, 13), y = 20 + r.range(-13, 13);
            // Five limb fragments, the first in helmet colour.
            c.capsule(x, y, x + r.range(-5, 5), y + r.range(-5, 5), 1.8f, i == 0 ? k.helmet : k.cloth);
        }
        c.circle(20, 20, 4, blood);
        break;
    }
}

}  // namespace

// Bodies fill their 40x40 picture; the weapon pictures keep scale 1, their muzzles being fixed.
const float small_scale = 1.15f;

void make_soldiers(Output& out)
{
    for (int ch = 0; ch < 3; ch++) {
        Canvas small = out.canvas(format("gfx/sold/sold%d.bmp", ch + 1));
        // Small bodies use a 0.8-pixel outline; the large ones use 2.5.
        draw_body(small, 20, 20, small_scale, ch, 0.8f);
        out.sprite(format("gfx/sold/sold%d.bmp", ch + 1), small);

        std::string big_name = format("gfx/sold/sold%dm.bmp", ch + 1);
        Canvas big = out.canvas(big_name);
        // Large scales are 5.8, 6.3 and 6.8; legs are drawn first at 90% of that scale with frame
        // 2, at full stride, so the body covers the hips.
        float s = 5.8f + ch * 0.5f;
        draw_legs(big, 104, 120, s * 0.9f, 2, 5.0f, 2.5f);
        draw_body(big, 104, 120, s, ch, 2.5f);
        out.sprite(big_name, big);
    }
    for (int f = 0; f < 8; f++) {
        Canvas walk = out.canvas(format("gfx/anim/s%d.bmp", f));
        // Walk and run frames differ only in stride, 6 against 9; run names use two digits, sr00
        // to sr07.
        draw_legs(walk, 20, 20, small_scale, f, 6.0f, 0.8f);
        out.sprite(format("gfx/anim/s%d.bmp", f), walk);
        Canvas run = out.canvas(format("gfx/anim/sr%.2d.bmp", f));
        draw_legs(run, 20, 20, small_scale, f, 9.0f, 0.8f);
        out.sprite(format("gfx/anim/sr%.2d.bmp", f), run);
    }
    for (int ch = 0; ch < 3; ch++)
        for (int k = 0; k < 7; k++) {
            // Names run DEAD11 to DEAD37: the character digit, then the kind digit.
            std::string name = "gfx/deads/DEAD" + std::to_string(ch + 1) + std::to_string(k + 1) + ".BMP";
            Canvas c = out.canvas(name);
            // The seed 1000 + ch * 10 + k gives each corpse its own repeatable scatter; character
            // 2, kind 6 uses 1026.
            Rng r(1000 + ch * 10 + k);
            draw_corpse(c, ch, k, r);
            out.sprite(name, c);
        }
}
