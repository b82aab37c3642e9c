// Menu picture, loading and pause pictures, the menu font's glyphs and the
// bitmap grids from which the in-game fonts are made.
#include "datagen.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace {

// Packs a canvas into row-major RGB bytes for save_jpeg; alpha is dropped, so the stored colour
// shows even where a pixel is transparent.
std::vector<uint8_t> to_rgb(const Canvas& c)
{
    std::vector<uint8_t> v((size_t)c.width() * c.height() * 3);
    for (int y = 0; y < c.height(); y++)
        for (int x = 0; x < c.width(); x++) {
            Colour p = c.get(x, y);
            uint8_t* d = &v[((size_t)y * c.width() + x) * 3];
            d[0] = (uint8_t)std::lround(clampf(p.r, 0, 1) * 255);
            d[1] = (uint8_t)std::lround(clampf(p.g, 0, 1) * 255);
            d[2] = (uint8_t)std::lround(clampf(p.b, 0, 1) * 255);
        }
    return v;
}

// A dark field map: contour lines, a grid and a gun sight, darkest at the edges.
void menu_background(Canvas& c)
{
    int w = c.width(), h = c.height();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = fractal_noise(x / 160.0f, y / 160.0f, 5, 31);
            // Contour lines sit where n * 14 is near a whole number: band = 3.04 is 0.04 away,
            // smoothstep gives about 0.42 and line about 0.58; beyond 0.09 away there is no line.
            float band = n * 14.0f;
            float line = 1 - smoothstep(0.0f, 0.09f, std::fabs(band - std::round(band)));
            // Fine grain centred on zero, later turned into a ±6% brightness wobble.
            float grain = fractal_noise(x / 3.0f, y / 3.0f, 2, 32) - 0.5f;
            Colour base = mix(rgb(30, 38, 28), rgb(52, 60, 40), n);
            base = mix(base, rgb(92, 104, 70), line * 0.55f);
            if (x % 40 == 0 || y % 40 == 0)
                base = mix(base, rgb(70, 84, 60), 0.35f);
            float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            // dx and dy run −1..1 from the centre; brightness stays full while dx² + dy² ≤ 0.3 and
            // bottoms out at 0.45 from 1.4, which the corners (2) exceed.
            float vignette = 1 - 0.55f * smoothstep(0.3f, 1.4f, dx * dx + dy * dy);
            c.set(x, y, shade(base, vignette * (1 + grain * 0.12f)));
        }
    const Colour sight = rgb(150, 60, 40, 0.55f);
    // The sight is two rings around (520, 380) and four ticks starting 30 pixels out, leaving the
    // centre open.
    c.ring(520, 380, 70, 2, sight);
    c.ring(520, 380, 40, 1, sight);
    c.capsule(520, 290, 520, 350, 1, sight);
    c.capsule(520, 410, 520, 470, 1, sight);
    c.capsule(430, 380, 490, 380, 1, sight);
    c.capsule(550, 380, 610, 380, 1, sight);
    c.box(320, 220, 200, 115, 0, rgb(0, 0, 0, 0.28f), 12);
}

void message_plate(Canvas& c, const char* text, int size)
{
    int w = c.width(), h = c.height();
    // The inner box is inset by 3 pixels, leaving a gold frame of that width.
    c.box(w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f, 0, rgb(160, 140, 70), 8);
    c.box(w / 2.0f, h / 2.0f, w / 2.0f - 3, h / 2.0f - 3, 0, rgb(30, 34, 26), 6);
    TextFace face;
    face.open(font_path("DejaVuSans-Bold.ttf"), size);
    // The text is drawn twice, a black copy 2 pixels down and right first, so the gold text gets a
    // drop shadow.
    draw_text(c, face, w / 2.0f + 2, h / 2.0f + size * 0.37f + 2, text, rgb(0, 0, 0), true);
    draw_text(c, face, w / 2.0f, h / 2.0f + size * 0.37f, text, rgb(250, 230, 140), true);
}

struct GlyphFile {
    char ch;
    const char* name;
};

const GlyphFile signs[4] = {{'<', "ZLEVO"}, {'>', "ZPRAVO"}, {'-', "ZPOMLCKA"}, {'.', "ZTECKA"}};

// A menu glyph: dark ink (0) on a light ground (255), the baseline at a fixed row.
Grey menu_glyph(const TextFace& face, char ch, int height, int baseline)
{
    // Adds one blank column each side (width + 2, x + 1); rows falling outside the picture are
    // clipped, and coverage is inverted so ink is dark.
    GlyphImage g = face.glyph(ch, false);
    Grey out(g.width + 2, height, 255);
    for (int y = 0; y < g.rows; y++)
        for (int x = 0; x < g.width; x++) {
            int ty = baseline - g.top + y;
            if (ty >= 0 && ty < height)
                out.at(x + 1, ty) = 255 - g.coverage[(size_t)y * g.width + x];
        }
    return out;
}

void make_menu_glyphs(Output& out)
{
    TextFace face;
    face.open(font_path("DejaVuSans-Bold.ttf"), 34);
    // All glyphs share the height reported for A.BMP, with the baseline 7 rows above the bottom.
    int height = out.height("gfx/font/A.BMP"), baseline = height - 7;
    std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char ch : chars)
        out.grey_map(std::string("gfx/font/") + ch + ".BMP", menu_glyph(face, ch, height, baseline));
    for (const GlyphFile& s : signs)
        out.grey_map(std::string("gfx/font/") + s.name + ".BMP", menu_glyph(face, s.ch, height, baseline));
}

// A font grid for the datafile tool: one row of 95 cells (space to tilde), each framed by
// index 255, ground 0 and ink 1, so it becomes a mono font that takes any colour.
void font_grid(Output& out, const char* name, const char* font_file, int size)
{
    TextFace face;
    face.open(font_path(font_file), size);
    int cell_h = face.ascender() + face.descender();
    std::vector<GlyphImage> glyphs;
    std::vector<int> widths;
    int total = 1;
    for (int ch = 32; ch < 127; ch++) {
        GlyphImage g = face.glyph((char)ch, true);
        // A cell is as wide as the advance or the ink, whichever is larger, and at least 1, so the
        // space keeps its advance.
        int w = std::max(g.advance, g.left + g.width);
        w = std::max(w, 1);
        glyphs.push_back(g);
        widths.push_back(w);
        // total starts at 1 for the left frame column and adds one separator after each cell; 95
        // cells of width 10 would give 1 + 95 × 11 = 1046.
        total += w + 1;
    }
    int h = cell_h + 2;
    // Everything starts at 255, so frame rows (h = cell_h + 2) and separator columns keep the
    // frame index.
    std::vector<uint8_t> px((size_t)total * h, 255);
    int x0 = 1;
    for (size_t i = 0; i < glyphs.size(); i++) {
        const GlyphImage& g = glyphs[i];
        for (int y = 0; y < cell_h; y++)
            for (int x = 0; x < widths[i]; x++) {
                int gx = x - std::max(g.left, 0), gy = y - (face.ascender() - g.top);
                // Any non-zero coverage counts as ink, so the cells hold only two levels.
                bool ink = gx >= 0 && gy >= 0 && gx < g.width && gy < g.rows && g.coverage[(size_t)gy * g.width + gx];
                px[(size_t)(y + 1) * total + x0 + x] = ink ? 1 : 0;
            }
        x0 += widths[i] + 1;
    }
    // Only indices 0, 1 and 255 are used; every other entry is left yellow.
    std::vector<Colour> palette(256, rgb(255, 255, 0));
    palette[0] = rgb(0, 0, 0);
    palette[1] = rgb(255, 255, 255);
    out.check(save_indexed_pcx(out.work_file(name), total, h, px, palette));
}

}  // namespace

void make_pictures(Output& out)
{
    Canvas menu = out.canvas("gfx/other/menu.jpg");
    menu_background(menu);
    out.jpeg("gfx/other/menu.jpg", menu.width(), menu.height(), to_rgb(menu));

    Canvas loading = out.canvas("gfx/other/loading.bmp");
    message_plate(loading, "LOADING...", 24);
    out.sprite("gfx/other/loading.bmp", loading);
    Canvas pause = out.canvas("gfx/other/pause.bmp");
    message_plate(pause, "PAUSE", 48);
    out.sprite("gfx/other/pause.bmp", pause);

    make_menu_glyphs(out);
    font_grid(out, "hud_numbers.pcx", "DejaVuSans-Bold.ttf", 20);
    font_grid(out, "names.pcx", "DejaVuSansCondensed-Bold.ttf", 11);
}
