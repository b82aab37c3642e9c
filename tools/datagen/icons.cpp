// Power-ups, effect icons, the viewed soldier's marker, the HUD panel icons,
// the frag-table pieces and the leader marker.
#include "datagen.h"
#include "text.h"

#include <cmath>

namespace {

const Colour ink = rgb(18, 18, 20);
const Colour white = rgb(245, 245, 240);

// Packs lie on a grey plate, timed effects on a dark plate with a coloured rim.
void plate(Canvas& c, Colour rim, bool effect)
{
    // Three layers centred at (10, 10): an ink box with half-size 9.5, a fill 1 smaller on each
    // side, and a rim ring of radius 8; effect picks the dark fill used by kinds 9 to 12.
    c.box(10, 10, 9.5f, 9.5f, 0, ink, 3);
    c.box(10, 10, 8.5f, 8.5f, 0, effect ? rgb(40, 36, 56) : rgb(96, 100, 96), 2.5f);
    c.ring(10, 10, 8.0f, 1.0f, rim);
}

void power_up(Canvas& c, int kind)
{
    // make_icons passes kinds 0 to 12 and saves each as PUP kind + 1, so the default case is only
    // kind 12, the barrel cooler in PUP13.
    switch (kind) {
    case 0:  // first-aid kit
        plate(c, rgb(250, 250, 250), false);
        c.box(10, 10, 6.5f, 5.5f, 0, white, 1);
        c.box(10, 10, 1.6f, 4.5f, 0, rgb(220, 20, 20));
        c.box(10, 10, 4.5f, 1.6f, 0, rgb(220, 20, 20));
        break;
    case 1:  // battery
        plate(c, rgb(80, 160, 255), false);
        c.box(10, 11, 4, 6, 0, ink, 1);
        c.box(10, 11, 3, 5, 0, rgb(60, 130, 230), 0.5f);
        c.box(10, 4.5f, 1.6f, 1.0f, 0, rgb(200, 200, 200));
        // The lightning bolt is drawn after the cell body so it lies over the blue.
        c.polygon({{11, 6.5f}, {7.5f, 11.5f}, {10, 11.5f}, {9, 15.5f}, {12.5f, 10}, {10, 10}}, rgb(255, 240, 80));
        break;
    case 2:  // magazine
        plate(c, rgb(230, 190, 70), false);
        c.polygon({{6, 4}, {13, 4}, {15, 16}, {8, 16}}, ink);
        c.polygon({{7, 5}, {12.3f, 5}, {14, 15}, {8.7f, 15}}, rgb(150, 156, 166));
        // A narrower, darker polygon over the left part of the lighter one shades that side of the
        // magazine.
        c.polygon({{7, 5}, {9.5f, 5}, {11.2f, 15}, {8.7f, 15}}, rgb(110, 114, 124));
        c.ellipse(9.6f, 4, 2.4f, 1.8f, 0, rgb(240, 196, 70));
        break;
    case 3:  // freon canister
        plate(c, rgb(140, 230, 255), false);
        c.box(10, 11, 4.5f, 6, 0, ink, 2);
        c.box(10, 11, 3.6f, 5.1f, 0, rgb(200, 240, 255), 1.5f);
        c.box(10, 4.5f, 1.5f, 1.4f, 0, rgb(100, 100, 110));
        c.capsule(10, 8, 10, 14, 0.6f, rgb(40, 140, 220));
        c.capsule(7.5f, 11, 12.5f, 11, 0.6f, rgb(40, 140, 220));
        break;
    case 4:  // grenades
        plate(c, rgb(150, 180, 80), false);
        for (int i = 0; i < 2; i++) {
            // Two grenades centred at x 7 and 13, each an ink ellipse with a green one 0.8
            // smaller, and a grey lever on top at y 6.5.
            float x = 7 + i * 6;
            c.ellipse(x, 11.5f, 3.4f, 4.2f, 0, ink);
            c.ellipse(x, 11.5f, 2.6f, 3.4f, 0, rgb(92, 108, 56));
            c.box(x, 6.5f, 1.4f, 1.2f, 0, rgb(150, 150, 150));
        }
        break;
    case 5:  // petrol can
        plate(c, rgb(255, 110, 60), false);
        c.box(10, 11, 5.5f, 6.3f, 0, ink, 1);
        c.box(10, 11, 4.6f, 5.4f, 0, rgb(200, 40, 30), 0.8f);
        c.capsule(6.5f, 7.5f, 13.5f, 14.5f, 0.6f, rgb(140, 24, 18));
        c.box(12.5f, 4.5f, 1.3f, 1.2f, 0, rgb(220, 200, 60));
        break;
    case 6:  // plasma acid flask
        plate(c, rgb(150, 255, 80), false);
        c.circle(10, 12, 5.2f, ink);
        c.box(10, 5.5f, 1.8f, 2.5f, 0, ink);
        c.circle(10, 12, 4.3f, rgb(130, 240, 70));
        c.box(10, 5.5f, 1.0f, 2.0f, 0, rgb(200, 220, 200));
        c.circle(8.5f, 10.5f, 1.3f, rgb(230, 255, 210));
        break;
    case 7:  // shotgun shells
        plate(c, rgb(230, 60, 50), false);
        for (int i = 0; i < 3; i++) {
            // Three shells at x 6, 10 and 14: the ink box outlines each one, the red body is drawn
            // 1 higher, and the brass base sits at the bottom around y 14.3.
            float x = 6 + i * 4;
            c.box(x, 10, 1.8f, 5.5f, 0, ink, 0.5f);
            c.box(x, 9, 1.2f, 4.5f, 0, rgb(210, 40, 34));
            c.box(x, 14.3f, 1.2f, 1.2f, 0, rgb(220, 176, 64));
        }
        break;
    case 8:  // rockets
        plate(c, rgb(200, 210, 120), false);
        for (int i = 0; i < 2; i++) {
            // Two rockets at x 7.5 and 12.5 with their red tips at the top, near y 5.5.
            float x = 7.5f + i * 5;
            c.capsule(x, 5, x, 15, 2.2f, ink);
            c.capsule(x, 6, x, 15, 1.5f, rgb(110, 124, 70));
            c.circle(x, 5.5f, 1.5f, rgb(220, 50, 36));
        }
        break;
    case 9:  // steroids: speed arrows
        plate(c, rgb(255, 160, 40), true);
        for (int i = 0; i < 2; i++) {
            float x = 5 + i * 5;
            // Each arrow is a six-point chevron 2 pixels thick; the second starts 5 to the right,
            // so the two overlap into a double arrow with its tip at x + 7.
            c.polygon({{x, 5}, {x + 5, 10}, {x, 15}, {x + 2, 15}, {x + 7, 10}, {x + 2, 5}}, rgb(255, 170, 40));
        }
        break;
    case 10:  // invisibility: a faint ghost of a soldier
        plate(c, rgb(200, 200, 220), true);
        c.ring(10, 10, 4.5f, 1.2f, rgb(200, 200, 220));
        c.circle(10, 10, 2, rgb(150, 150, 175));
        for (int i = 0; i < 8; i++)
            c.circle(10 + std::cos(i * 0.785f) * 6.5f, 10 + std::sin(i * 0.785f) * 6.5f, 0.7f, rgb(220, 220, 240));
        break;
    case 11:  // super shield
        plate(c, rgb(255, 215, 60), true);
        c.polygon({{10, 3.5f}, {16, 6}, {15, 12}, {10, 16.5f}, {5, 12}, {4, 6}}, ink);
        c.polygon({{10, 4.8f}, {14.8f, 6.8f}, {14, 11.6f}, {10, 15.2f}, {6, 11.6f}, {5.2f, 6.8f}}, rgb(250, 200, 50));
        // The four points from the top through the right side to the bottom cover only the right
        // half, which lightens that side of the shield.
        c.polygon({{10, 4.8f}, {14.8f, 6.8f}, {14, 11.6f}, {10, 15.2f}}, rgb(255, 235, 130));
        break;
    default:  // barrel cooler: double fire
        plate(c, rgb(100, 200, 255), true);
        c.capsule(4.5f, 8, 15.5f, 8, 1.4f, rgb(130, 220, 255));
        c.capsule(4.5f, 12, 15.5f, 12, 1.4f, rgb(130, 220, 255));
        c.circle(15.5f, 8, 1.0f, white);
        c.circle(15.5f, 12, 1.0f, white);
        break;
    }
}

// Effect icons under the soldier, 9x9: speed, invisibility, immortality, double fire, frozen.
void bonus_icon(Canvas& c, int slot)
{
    // The ink disc fills the 9x9 icon; slots 0 to 4 are saved as BON_1 to BON_5, so the default
    // case is only slot 4, frozen, drawn as three crossing capsules that form a six-armed flake.
    c.circle(4.5f, 4.5f, 4.5f, ink);
    switch (slot) {
    case 0:
        c.polygon({{1.5f, 2}, {5, 4.5f}, {1.5f, 7}}, rgb(255, 170, 40));
        c.polygon({{4.5f, 2}, {8, 4.5f}, {4.5f, 7}}, rgb(255, 170, 40));
        break;
    case 1:
        c.ring(4.5f, 4.5f, 2.6f, 1.0f, rgb(210, 210, 230));
        break;
    case 2:
        c.polygon({{4.5f, 1}, {8, 2.5f}, {7, 6}, {4.5f, 8}, {2, 6}, {1, 2.5f}}, rgb(250, 205, 50));
        break;
    case 3:
        c.box(4.5f, 3, 3.2f, 0.9f, 0, rgb(255, 80, 60));
        c.box(4.5f, 6, 3.2f, 0.9f, 0, rgb(255, 80, 60));
        break;
    default:
        c.capsule(4.5f, 1.2f, 4.5f, 7.8f, 0.6f, rgb(140, 230, 255));
        c.capsule(1.6f, 2.8f, 7.4f, 6.2f, 0.6f, rgb(140, 230, 255));
        c.capsule(1.6f, 6.2f, 7.4f, 2.8f, 0.6f, rgb(140, 230, 255));
        break;
    }
}

void marker(Canvas& c)
{
    // The wide ink ring goes under the thinner green one and shows as its outline; the four ticks,
    // 90 degrees apart and offset by 45 degrees, run from radius 10 to 14.
    c.ring(15, 15, 12.5f, 2.6f, ink);
    c.ring(15, 15, 12.5f, 1.3f, rgb(120, 255, 120));
    for (int i = 0; i < 4; i++) {
        float a = i * 1.5708f + 0.785f;
        c.capsule(15 + std::cos(a) * 10, 15 + std::sin(a) * 10, 15 + std::cos(a) * 14, 15 + std::sin(a) * 14, 1.0f,
                  rgb(200, 255, 200));
    }
}

void health_icon(Canvas& c)
{
    // The ink cross goes first and the red cross, 1.5 smaller on each side, goes over it; the last
    // box is a pale highlight on the upper arm.
    c.box(20, 20, 6.5f, 16, 0, ink, 2);
    c.box(20, 20, 16, 6.5f, 0, ink, 2);
    c.box(20, 20, 5, 14.5f, 0, rgb(220, 30, 30), 1.5f);
    c.box(20, 20, 14.5f, 5, 0, rgb(220, 30, 30), 1.5f);
    c.box(17.5f, 12, 1.5f, 5, 0, rgb(255, 120, 110));
}

void armour_icon(Canvas& c)
{
    std::vector<Vec> shield = {{20, 3}, {35, 9}, {33, 24}, {20, 37}, {7, 24}, {5, 9}};
    // The outline takes the six-point shield, the blue fill is inset about 2.5, and the lighter
    // four-point polygon covers the right half as on the super shield power-up.
    c.polygon(shield, ink);
    c.polygon({{20, 5.5f}, {32.5f, 10.5f}, {30.8f, 23.2f}, {20, 34}, {9.2f, 23.2f}, {7.5f, 10.5f}}, rgb(90, 130, 200));
    c.polygon({{20, 5.5f}, {32.5f, 10.5f}, {30.8f, 23.2f}, {20, 34}}, rgb(140, 180, 240));
    c.capsule(20, 9, 20, 30, 1.2f, rgb(220, 235, 255));
}

void frags_icon(Canvas& c)
{
    // Skull and jaw first in ink, then in bone colour 1.5 smaller; eyes and nose are cut back in
    // ink, and three thin ink boxes at x 16.5, 20 and 23.5 split the teeth.
    c.circle(20, 17, 13, ink);
    c.box(20, 30, 8, 6, 0, ink, 2);
    c.circle(20, 17, 11.5f, rgb(235, 230, 215));
    c.box(20, 29, 6.5f, 5, 0, rgb(235, 230, 215), 1.5f);
    c.circle(15, 17, 3.6f, ink);
    c.circle(25, 17, 3.6f, ink);
    c.polygon({{20, 21}, {22, 25}, {18, 25}}, ink);
    for (int i = 0; i < 3; i++)
        c.box(16.5f + i * 3.5f, 31.5f, 0.6f, 2.6f, 0, ink);
}

// The frag table: a header, a row per soldier and a footer, 240 wide and
// stacked without gaps. The game prints over each row in the default 8x8 font:
// the name centred at x 120, the frags centred at x 195, both from y 10; the
// small body lies at (30, 5), its visible part within rows 10..39.
const Colour table_gold = rgb(176, 150, 70), table_gold_dark = rgb(92, 78, 36);
const Colour table_fill = rgb(30, 34, 28), table_plate = rgb(46, 52, 40);

void frag_table_row(Canvas& c)
{
    int w = c.width(), h = c.height();
    // The fill blends from table_fill at the top row toward the darker colour by y / h, so it
    // never quite reaches that colour on the last row.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            c.set(x, y, mix(table_fill, rgb(20, 22, 18), (float)y / h));
    // Rows stack without gaps, so the dark-gold top line and near-black bottom line are what
    // separate one row from the next.
    for (int x = 0; x < w; x++) {
        c.set(x, 0, table_gold_dark);
        c.set(x, h - 1, rgb(12, 12, 10));
    }
    for (int y = 0; y < h; y++) {
        c.set(0, y, table_gold);
        c.set(1, y, table_gold_dark);
        // The side lines write columns w - 2 and w - 1, which assumes the row is at least two
        // pixels wide.
        c.set(w - 2, y, table_gold_dark);
        c.set(w - 1, y, table_gold);
    }
    c.box(50, h / 2.0f + 2, 20, h / 2.0f - 5, 0, table_plate, 4);  // the body's slot
    // The name plate spans x 72 to 175 and the frags plate x 177 to 213, around the text centres
    // at 120 and 195 given above.
    c.box(123.5f, 14, 51.5f, 7, 0, table_plate, 3);               // the name
    c.box(195, 14, 18, 7, 0, rgb(58, 50, 28), 3);                 // the frags
}

// Header and footer: the table's rounded ends in its frame colour.
void frag_table_end(Canvas& c, bool header, const TextFace& face)
{
    float w = (float)c.width(), h = (float)c.height();
    // The header's box runs 8 pixels past its bottom edge and the footer's 8 above its top, so
    // only the outer corners are rounded and the edge meeting the rows is cut off straight; for a
    // header 20 high, top is 0 and bottom 28.
    float top = header ? 0 : -8.0f, bottom = header ? h + 8 : h;
    c.box(w / 2, (top + bottom) / 2, w / 2, (bottom - top) / 2, 0, table_gold, 6);
    c.box(w / 2, (top + bottom) / 2, w / 2 - 2, (bottom - top) / 2 - 2, 0, rgb(62, 56, 30), 5);
    if (header) {
        // A one-pixel dark-gold line on the header's last row.
        c.box(w / 2, h - 0.5f, w / 2 - 2, 0.5f, 0, table_gold_dark);
        draw_text(c, face, w / 2, h - 6, "TOP TEN", rgb(250, 226, 130), true);
    }
}

// Leader marker: four golden wedges pointing inwards, turning by an eighth of their spacing per frame.
void leader_frame(Canvas& c, int frame)
{
    // Frame f turns the wedges by f × 0.3927 radians, 22.5 degrees, so frames 0 to 3 sit at 0,
    // 22.5, 45 and 67.5 degrees; since the wedges are 90 degrees apart, a fifth frame would repeat
    // frame 0.
    float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    for (int i = 0; i < 4; i++) {
        float a = i * 1.5708f + frame * 0.3927f;
        Vec tip = {cx + std::cos(a) * 16, cy + std::sin(a) * 16};
        Vec l = {cx + std::cos(a - 0.28f) * 25, cy + std::sin(a - 0.28f) * 25};
        Vec r = {cx + std::cos(a + 0.28f) * 25, cy + std::sin(a + 0.28f) * 25};
        Vec tip_o = {cx + std::cos(a) * 14.5f, cy + std::sin(a) * 14.5f};
        Vec l_o = {cx + std::cos(a - 0.33f) * 26, cy + std::sin(a - 0.33f) * 26};
        Vec r_o = {cx + std::cos(a + 0.33f) * 26, cy + std::sin(a + 0.33f) * 26};
        // The ink triangle reaches further both inward (14.5 against 16) and outward (26 against
        // 25) and spreads wider (0.33 against 0.28 radians); it is drawn first, so it shows as an
        // outline around the gold wedge.
        c.polygon({tip_o, l_o, r_o}, ink);
        c.polygon({tip, l, r}, rgb(255, 210, 50));
    }
    c.ring(cx, cy, 21, 1.0f, rgb(255, 230, 120, 0.9f));
}

}  // namespace

void make_icons(Output& out)
{
    for (int k = 0; k < 13; k++) {
        Canvas c = out.canvas(format("gfx/pup/PUP%d.BMP", k + 1));
        power_up(c, k);
        out.sprite(format("gfx/pup/PUP%d.BMP", k + 1), c);
    }
    for (int j = 0; j < 5; j++) {
        Canvas c = out.canvas(format("gfx/pup/BON_%d.BMP", j + 1));
        bonus_icon(c, j);
        out.sprite(format("gfx/pup/BON_%d.BMP", j + 1), c);
    }
    typedef void (*Icon)(Canvas&);
    // The array order sets the file numbers: V1 marker, V2 health, V3 armour, V4 frags.
    const Icon icons[4] = {marker, health_icon, armour_icon, frags_icon};
    for (int i = 0; i < 4; i++) {
        Canvas c = out.canvas(format("gfx/view/V%d.bmp", i + 1));
        icons[i](c);
        out.sprite(format("gfx/view/V%d.bmp", i + 1), c);
    }
    TextFace face;
    // One face at size 15 serves both the header and the footer; only the header draws text with
    // it.
    face.open(font_path("DejaVuSans-Bold.ttf"), 15);
    Canvas header = out.canvas("gfx/view/TOPTEN1.BMP");
    frag_table_end(header, true, face);
    out.sprite("gfx/view/TOPTEN1.BMP", header);
    Canvas row = out.canvas("gfx/view/TOPTEN2.BMP");
    frag_table_row(row);
    // The row is saved opaque because its gradient loop sets every pixel, while header and footer
    // are saved masked since their rounded boxes leave the corners unpainted.
    out.picture("gfx/view/TOPTEN2.BMP", row);
    Canvas footer = out.canvas("gfx/view/TOPTEN3.BMP");
    frag_table_end(footer, false, face);
    out.sprite("gfx/view/TOPTEN3.BMP", footer);
    for (int f = 0; f < 4; f++) {
        // Leader frames 0 to 3 go to BSOLD1 to BSOLD4.
        Canvas c = out.canvas(format("gfx/view/BSOLD%d.BMP", f + 1));
        leader_frame(c, f);
        out.sprite(format("gfx/view/BSOLD%d.BMP", f + 1), c);
    }
}
