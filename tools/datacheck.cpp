// tarvo-datacheck: checks a data tree against the manifest: every file present
// and nothing else, picture sizes and formats, the size rules of the drawing
// code, the screen layouts the pictures and fonts must fit, the terrain masks'
// colours, the sounds' format and every datafile's entries, their types and
// their order.
// Usage: tarvo-datacheck MANIFEST DATA_DIR
#include "manifest.h"

#include <allegro.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ftw.h>
#include <set>
#include <string>

// Count of every problem reported; main returns 1 when it ends non-zero.
static int faults = 0;

// Reports one problem and carries on, so a single run lists every problem in the tree instead of
// stopping at the first.
static void fault(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
    faults++;
}

// True when entry i is the grey level i >> 2 in all three channels, mapping indices 0..255 onto
// the palette's 0..63 range; index 200 must be (50, 50, 50).
static bool grey_palette(const PALETTE pal)
{
    for (int i = 0; i < 256; i++)
        if (pal[i].r != i >> 2 || pal[i].g != i >> 2 || pal[i].b != i >> 2)
            return false;
    return true;
}

// The mask colour is full red and full blue with no green, read through the 24-bit channel
// getters.
static bool is_mask_colour(BITMAP* b, int x, int y)
{
    int c = getpixel(b, x, y);
    return getr24(c) == 255 && getg24(c) == 0 && getb24(c) == 255;
}

// A sprite must hold some mask-colour pixels but not only those, while an opaque picture must hold
// none.
static void check_sprite(const ManifestEntry& e, BITMAP* b, bool masked)
{
    // The depth test comes first because is_mask_colour reads every pixel as 24-bit.
    if (bitmap_color_depth(b) != 24)
        return fault(e.path, "not a 24-bit picture");
    int transparent = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            transparent += is_mask_colour(b, x, y);
    if (masked && (transparent == 0 || transparent == b->w * b->h))
        fault(e.path, "a sprite needs both mask-colour and visible pixels");
    if (!masked && transparent > 0)
        fault(e.path, "an opaque picture holds the mask colour");
}

// Both grey and light pictures must be 8-bit with the exact grey palette; only light maps also
// need a zero border.
static void check_grey(const ManifestEntry& e, BITMAP* b, const PALETTE pal)
{
    if (bitmap_color_depth(b) != 8 || !grey_palette(pal))
        return fault(e.path, "not an 8-bit picture with the grey palette");
    if (e.kind != "light")
        return;
    // Reads index bytes straight from line[], one byte per pixel of an 8-bit picture, top and
    // bottom rows first, then left and right columns; the first non-zero pixel ends the check with
    // a single report.
    for (int x = 0; x < b->w; x++)
        if (b->line[0][x] || b->line[b->h - 1][x])
            return fault(e.path, "a light map must be 0 at its edges");
    for (int y = 0; y < b->h; y++)
        if (b->line[y][0] || b->line[y][b->w - 1])
            return fault(e.path, "a light map must be 0 at its edges");
}

// A soft-edge mask must be grey at every pixel, red, green and blue equal; the first coloured
// pixel ends the check.
static void check_blue_mask(const ManifestEntry& e, BITMAP* b)
{
    if (bitmap_color_depth(b) != 24)
        return fault(e.path, "not a 24-bit picture");
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            if (getr24(c) != getb24(c) || getg24(c) != getb24(c))
                return fault(e.path, "a soft-edge mask must be grey");
        }
}

// The five pure colours and nothing else, each used.
static void check_terrain(const ManifestEntry& e, BITMAP* b, const PALETTE pal)
{
    // The pure colours are given in the palette's 6-bit range, where 63 is full.
    if (bitmap_color_depth(b) != 8)
        return fault(e.path, "not an 8-bit PCX");
    const int pure[5][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {63, 63, 63}, {0, 0, 63}};
    bool seen[5] = {false, false, false, false, false};
    // A stray colour returns at once and skips the unused-colour test; otherwise each of the five
    // colours left unused gets a report of its own.
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            const RGB& c = pal[b->line[y][x]];
            int found = -1;
            for (int k = 0; k < 5; k++)
                if (c.r == pure[k][0] && c.g == pure[k][1] && c.b == pure[k][2])
                    found = k;
            if (found < 0)
                return fault(e.path, "a pixel of a colour other than the five pure ones");
            seen[found] = true;
        }
    for (int k = 0; k < 5; k++)
        if (!seen[k])
            fault(e.path, "one of the five mask colours is not used");
}

// Reads only the JPEG header, for size and component count, without decoding pixels; the caller
// uses the sizes only when this returns true.
static bool jpeg_size(const std::string& file, int* w, int* h, int* components)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    *w = cinfo.image_width;
    *h = cinfo.image_height;
    *components = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

// JPEGs are measured through libjpeg; other kinds are loaded, measured and then checked by kind,
// and a kind without a check of its own is only measured.
static void check_picture(const ManifestEntry& e, const std::string& file)
{
    int w = 0, h = 0;
    if (e.kind == "jpeg") {
        int components = 0;
        if (!jpeg_size(file, &w, &h, &components))
            return fault(e.path, "not a JPEG picture");
        if (components != 3)
            fault(e.path, "not a colour JPEG");
    } else {
        PALETTE pal;
        BITMAP* b = load_bitmap(file.c_str(), pal);
        if (!b)
            return fault(e.path, "cannot be loaded as a picture");
        w = b->w;
        h = b->h;
        if (e.kind == "sprite" || e.kind == "picture")
            check_sprite(e, b, e.kind == "sprite");
        else if (e.kind == "light" || e.kind == "grey")
            check_grey(e, b, pal);
        else if (e.kind == "bluemask")
            check_blue_mask(e, b);
        else if (e.kind == "terrain")
            check_terrain(e, b, pal);
        destroy_bitmap(b);
    }
    // A zero manifest width skips the width test, but the height is always compared: width 0 and
    // height 40 accept a picture of any width that is 40 high.
    if ((e.width && w != e.width) || h != e.height)
        fault(e.path, "is " + std::to_string(w) + "x" + std::to_string(h) + ", the manifest says " +
                          std::to_string(e.width) + "x" + std::to_string(e.height));
}

// Little-endian value of n bytes, built from the highest byte down: bytes {1, 2} give 2 * 256 + 1
// = 513.
static unsigned read_le(const unsigned char* p, int n)
{
    unsigned v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v * 256 + p[i];
    return v;
}

// Reads the fixed offsets of a 44-byte header with the data chunk right after a plain fmt chunk:
// format 1 at 20, one channel at 22, 22050 Hz at 24, bits per sample at 34 and the data size at
// 40.
static void check_wav(const ManifestEntry& e, const std::string& file)
{
    unsigned char head[44];
    FILE* f = std::fopen(file.c_str(), "rb");
    size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f)
        std::fclose(f);
    if (got != sizeof head || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVEfmt ", 8))
        return fault(e.path, "not a WAV file");
    if (read_le(head + 20, 2) != 1 || read_le(head + 22, 2) != 1 || read_le(head + 24, 4) != 22050)
        return fault(e.path, "not mono PCM at 22050 Hz");
    unsigned bits = read_le(head + 34, 2), bytes = read_le(head + 40, 4);
    // 16-bit samples and 441000 data bytes give 441000 / (22050 * 2) = 10 seconds, inside 3 to 16.
    double seconds = bytes / (22050.0 * bits / 8);
    if (seconds < 3 || seconds > 16)
        fault(e.path, "a music loop should last 3 to 16 seconds");
}

// The entry name expected for a source file: upper case, with each dot turned into an underscore,
// so shot1.wav becomes SHOT1_WAV.
static std::string entry_name(const std::string& source)
{
    std::string n;
    for (char c : source)
        n += c == '.' ? '_' : (char)std::toupper((unsigned char)c);
    return n;
}

static void check_datafile(const ManifestEntry& e, const std::string& file)
{
    DATAFILE* d = load_datafile(file.c_str());
    if (!d)
        return fault(e.path, "cannot be loaded as a datafile");
    // Any type other than SAMP is taken for fonts.
    int type = e.type == "SAMP" ? DAT_SAMPLE : DAT_FONT;
    size_t count = 0;
    // The object list ends with a DAT_END entry, so this counts the real entries.
    while (d[count].type != DAT_END)
        count++;
    if (count != e.sources.size())
        fault(e.path, "holds " + std::to_string(count) + " entries, the manifest lists " +
                          std::to_string(e.sources.size()));
    // Only the entries both lists share are compared, so a count mismatch gives one report rather
    // than one for each missing entry.
    for (size_t i = 0; i < count && i < e.sources.size(); i++) {
        std::string where = e.path + " entry " + std::to_string(i);
        // Allegro returns an empty string, not NULL, for a missing property, so the comparison and
        // the message below stay defined.
        const char* name = get_datafile_property(&d[i], DAT_NAME);
        if (entry_name(e.sources[i]) != name)
            fault(where, std::string("is ") + name + ", expected " + entry_name(e.sources[i]));
        if (d[i].type != type)
            fault(where, "has the wrong type");
        else if (type == DAT_SAMPLE) {
            SAMPLE* s = (SAMPLE*)d[i].dat;
            // len counts samples, so 16 * 22050 is 16 seconds of mono sound at 22050 Hz.
            if (s->stereo || s->freq != 22050 || s->len > 16u * 22050)
                fault(where, "should be mono, 22050 Hz, at most 16 seconds");
        } else {
            FONT* f = (FONT*)d[i].dat;
            // Range -1 asks for the whole font's first and last character, which must be space and
            // tilde.
            if (!is_mono_font(f) || get_font_range_begin(f, -1) != ' ' || get_font_range_end(f, -1) != '~')
                fault(where, "should be a mono font from space to tilde");
        }
    }
    unload_datafile(d);
}

// Size rules of the drawing code, which the manifest must keep.
struct SizeRule {
    const char* prefix;  // every manifest file whose path starts so
    int min_w, min_h, max_w, max_h;
};
// Bounds are inclusive, and 9999 leaves a side without a practical limit; a path can match several
// rules and then must meet each of them.
const SizeRule size_rules[] = {
    {"gfx/deads/DEAD", 40, 40, 40, 40},        // stamped at (x - 20, y - 20)
    {"gfx/shoots/SMASK", 1, 1, 10, 10},        // rotated into 20x20 at (5, 5)
    {"gfx/shoots/GSTRELA2.", 1, 1, 10, 10},    // soft-edged kinds 1, 3, 4, 5, 6, 9
    {"gfx/shoots/GSTRELA4.", 1, 1, 10, 10},
    {"gfx/shoots/GSTRELA5.", 1, 1, 10, 10},
    {"gfx/shoots/GSTRELA6.", 1, 1, 10, 10},
    {"gfx/shoots/GSTRELA7.", 1, 1, 10, 10},
    {"gfx/shoots/GSTRELA10.", 1, 1, 10, 10},
    {"gfx/shoots/FIRE0.", 1, 1, 20, 20},       // rotated into 20x20 at (0, 0)
    {"gfx/shoots/FIRE1.", 20, 20, 9999, 9999}, // read at every pixel of that 20x20
    {"gfx/gun/FIRE", 10, 10, 10, 10},          // centred with (mx - 5, my - 5)
    {"gfx/view/V1.", 30, 30, 30, 30},          // placed at (x - 15, y - 15)
    {"gfx/pup/BON_", 1, 1, 10, 10},            // five in a row, 10 pixels apart
    {"gfx/other/menu.jpg", 640, 480, 640, 480},
    {"maps/", 641, 576, 9999, 9999},           // larger than the screen plus the 95-row border
};

// Works from manifest sizes alone, without opening files; wav entries are skipped since they carry
// no picture size.
static void check_size_rules(const Manifest& m)
{
    int smoke_w = -1, smoke_h = -1;
    for (const ManifestEntry& e : m.entries()) {
        for (const SizeRule& r : size_rules)
            if (e.path.compare(0, std::strlen(r.prefix), r.prefix) == 0 && e.kind != "wav" &&
                (e.width < r.min_w || e.height < r.min_h || e.width > r.max_w || e.height > r.max_h))
                fault(e.path, std::string("breaks the size rule of ") + r.prefix);
        // Every gfx/fog/KOUR entry is compared with the one before it, so all must share one size;
        // -1 marks none seen yet.
        if (e.path.compare(0, 12, "gfx/fog/KOUR") == 0) {
            if (smoke_w >= 0 && (e.width != smoke_w || e.height != smoke_h))
                fault(e.path, "the smoke masks must all have one size");
            smoke_w = e.width;
            smoke_h = e.height;
        }
        // The last five characters of the mask's path are replaced by .jpg, so maps/xM.pcx needs
        // maps/x.jpg of the same size.
        if (e.kind == "terrain") {
            std::string picture = e.path.substr(0, e.path.size() - 5) + ".jpg";
            const ManifestEntry* p = m.find(picture);
            if (!p || p->width != e.width || p->height != e.height)
                fault(e.path, "needs a ground picture " + picture + " of its size");
        }
    }
}

// Layouts of the drawing code, laid out for the 640x480 screen, that the
// pictures and fonts must fit. Sizes come from the manifest; what is drawn
// over a picture is measured by its visible (not mask-colour) pixels.
enum { LAYOUT_W = 640, LAYOUT_H = 480, FRAG_ROWS = 10, FRAG_MARGIN = 4, DEFAULT_FONT_H = 8 };

// Bounding box of the non-mask pixels; any stays false when the file fails to load or holds only
// the mask colour.
struct Visible {
    bool any = false;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
};

// Scans every pixel; the first visible one seeds the box, so the min and max start from a real
// pixel and not from the defaults.
static Visible visible_box(const std::string& file)
{
    Visible v;
    BITMAP* b = load_bitmap(file.c_str(), NULL);
    if (!b)
        return v;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (!is_mask_colour(b, x, y)) {
                if (!v.any)
                    v = {true, x, y, x, y};
                v.x0 = std::min(v.x0, x);
                v.y0 = std::min(v.y0, y);
                v.x1 = std::max(v.x1, x);
                v.y1 = std::max(v.y1, y);
            }
    destroy_bitmap(b);
    return v;
}

// Reports a layout's file missing from the manifest and returns NULL, so each layout check can
// simply skip it.
static const ManifestEntry* needed(const Manifest& m, const char* path)
{
    const ManifestEntry* e = m.find(path);
    if (!e)
        fault(path, "is needed by a layout but not in the manifest");
    return e;
}

// Header, up to ten rows and footer stacked around y 240; each row holds the
// small body at (cx - 90, ry + 5), the name and frags in the 8x8 font at
// ry + 10, the frags centred at cx + 75.
static void check_frag_table(const Manifest& m, const std::string& root)
{
    const ManifestEntry* head = needed(m, "gfx/view/TOPTEN1.BMP");
    const ManifestEntry* row = needed(m, "gfx/view/TOPTEN2.BMP");
    const ManifestEntry* foot = needed(m, "gfx/view/TOPTEN3.BMP");
    if (!head || !row || !foot)
        return;
    int h = row->height;
    // Each row count from 1 to 10 is centred on y 240: with 30-pixel rows and n = 10, top is 240 -
    // 150 = 90, so the header may be at most 86 high, and 90 + 300 + footer must stay within 476.
    // The loop breaks at the first count that fails, giving one report.
    for (int n = 1; n <= FRAG_ROWS; n++) {
        int top = 240 - (n * h) / 2;
        if (top - head->height < FRAG_MARGIN || top + n * h + foot->height > LAYOUT_H - FRAG_MARGIN) {
            fault(row->path, "the frag table of " + std::to_string(n) +
                                 " rows with its header and footer leaves the screen");
            break;
        }
    }
    for (const ManifestEntry* e : {head, row, foot})
        if (e->width > LAYOUT_W - 2 * FRAG_MARGIN)
            fault(e->path, "the frag table is wider than the screen");
    // Text at ry + 10 in the 8-pixel font must end by the row's last line, h - 1, so rows need h
    // of at least 19.
    if (10 + DEFAULT_FONT_H > h - 1)
        fault(row->path, "the frag table's text line does not fit in a row");
    // Four 8-pixel digits centred 75 right of the row's centre must end 2 pixels inside its right
    // edge: 75 + 16 must not pass width / 2 - 2, so rows need a width of at least 186.
    const int widest_frags = 4 * 8;
    if (75 + widest_frags / 2 > row->width / 2 - 2)
        fault(row->path, "the frags column lies outside the frag table's row");
    // Reads the body pictures from the data tree, not the manifest, so a missing or unloadable one
    // is skipped. Its offset from the row's left edge is width / 2 - 90, and its visible box,
    // moved there and 5 down, must keep 2 pixels clear at each side and 1 at the top and bottom.
    for (int body = 1; body <= 3; body++) {
        std::string path = "gfx/sold/sold" + std::to_string(body) + ".bmp";
        Visible v = visible_box(root + "/" + path);
        if (!v.any)
            continue;
        int left = row->width / 2 - 90;
        if (left + v.x0 < 2 || left + v.x1 > row->width - 3 || 5 + v.y0 < 1 || 5 + v.y1 > h - 2)
            fault(path, "the small body leaves its frag-table row");
    }
}

// The HUD panel: pictures with their top at y 405 from the given x, numbers
// centred right of them on y 427, three digits at most, all within y 405..479.
struct PanelSlot {
    const char* pattern;  // the pictures shown in this slot, numbered first..last
    int first, last;
    int x;
    int number;           // centre of its number, 0 for none
};
// Slots run left to right: a slot's pictures must end before its number's left edge or, when it
// has no number, before the next slot's x.
const PanelSlot panel_slots[] = {
    {"gfx/gun/GZBRANB%d.BMP", 1, 7, 0, 0},   // weapon
    {"gfx/view/V%d.bmp", 5, 11, 150, 250},   // ammunition of each weapon
    {"gfx/view/V%d.bmp", 4, 4, 290, 375},    // frags
    {"gfx/view/V%d.bmp", 3, 3, 405, 484},    // armour
    {"gfx/view/V%d.bmp", 2, 2, 510, 595},    // health
};
const int panel_top = 405, panel_numbers_y = 427;

// Width of the widest single digit in the font, so three of them bound any three-digit number.
static int widest_digit(FONT* f)
{
    int w = 0;
    for (char d = '0'; d <= '9'; d++) {
        char text[2] = {d, 0};
        w = std::max(w, text_length(f, text));
    }
    return w;
}

// With no number font, numbers go unchecked and pictures only need to end before the next slot.
// With 10-pixel digits, number_w is 30, so the ammunition slot's number spans 235..265: its
// pictures must end by 235, and 265 must not pass the next slot at 290.
static void check_hud(const Manifest& m, FONT* numbers)
{
    const int slots = sizeof panel_slots / sizeof panel_slots[0];
    int number_w = numbers ? 3 * widest_digit(numbers) : 0;
    for (int i = 0; i < slots; i++) {
        const PanelSlot& s = panel_slots[i];
        // The last slot is bounded by the screen's width.
        int next = i + 1 < slots ? panel_slots[i + 1].x : LAYOUT_W;
        int number_left = s.number - number_w / 2, number_right = number_left + number_w;
        for (int k = s.first; k <= s.last; k++) {
            char path[64];
            std::snprintf(path, sizeof path, s.pattern, k);
            const ManifestEntry* e = needed(m, path);
            if (!e)
                continue;
            if (panel_top + e->height > LAYOUT_H)
                fault(path, "the HUD panel picture reaches below the screen");
            // A slot's pictures stop at its number's left edge only when it has a number and the
            // font loaded, otherwise at the next slot.
            if (s.x + e->width > (s.number && numbers ? number_left : next))
                fault(path, "the HUD panel picture runs into what stands right of it");
        }
        if (s.number && numbers && number_right > next)
            fault("gfx/view/fonts.dat", "a HUD number runs into what stands right of it");
    }
    if (numbers && panel_numbers_y + text_height(numbers) > LAYOUT_H)
        fault("gfx/view/fonts.dat", "the HUD numbers reach below the screen");
}

// "You are devil - 666 frags !!" centred at (320, 180) in the HUD number font,
// above the panel.
static void check_devil_text(FONT* numbers)
{
    // The text has 28 characters; in an 8-pixel font that is 224 wide, spanning x 208..432, and
    // its height from y 180 must end by the panel's top at 405.
    int w = text_length(numbers, "You are devil - 666 frags !!");
    if (320 - w / 2 < 0 || 320 - w / 2 + w > LAYOUT_W || 180 + text_height(numbers) > panel_top)
        fault("gfx/view/fonts.dat", "the 666-frags text does not fit between the screen's edges and the panel");
}

// Menu rows at y 140..300, 40 apart, the title at 50; in the settings menu the
// large character picture at (300, 90) lies under the rows, below the title.
static void check_menu(const Manifest& m)
{
    // The tallest entry under gfx/font/ is taken as the height of a menu row's glyphs.
    int glyph_h = 0;
    for (const ManifestEntry& e : m.entries())
        if (e.path.compare(0, 9, "gfx/font/") == 0)
            glyph_h = std::max(glyph_h, e.height);
    if (glyph_h > 40)
        fault("gfx/font/", "menu rows 40 pixels apart overlap");
    if (300 + glyph_h > LAYOUT_H)
        fault("gfx/font/", "the last menu row reaches below the screen");
    for (int c = 1; c <= 3; c++) {
        std::string path = "gfx/sold/sold" + std::to_string(c) + "m.bmp";
        const ManifestEntry* e = needed(m, path.c_str());
        if (!e)
            continue;
        if (300 + e->width > LAYOUT_W || 90 + e->height > LAYOUT_H)
            fault(path, "the settings menu's character picture leaves the screen");
        // This test does not depend on the picture, so an overlap is reported once for each of the
        // three.
        if (50 + glyph_h > 90)
            fault(path, "the menu title overlaps the settings menu's character picture");
    }
}

// The fonts datafile is loaded once here and shared by the HUD and 666-frags checks, then
// unloaded.
static void check_layouts(const Manifest& m, const std::string& root)
{
    check_frag_table(m, root);
    check_menu(m);
    DATAFILE* fonts = load_datafile((root + "/gfx/view/fonts.dat").c_str());
    // Only the first object counts, and only when it is a font; otherwise numbers is NULL and the
    // number checks are skipped.
    FONT* numbers = fonts && fonts[0].type == DAT_FONT ? (FONT*)fonts[0].dat : NULL;
    check_hud(m, numbers);
    if (numbers)
        check_devil_text(numbers);
    if (fonts)
        unload_datafile(fonts);
}

// Regular files under the data root, as paths relative to it, filled in by collect.
static std::set<std::string> found_files;
// Includes the separating slash, so DATA_DIR/gfx/a.bmp becomes gfx/a.bmp.
static size_t root_length;

// Keeps only the entries nftw reports as regular files; returning 0 lets the walk go on.
static int collect(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_F)
        found_files.insert(std::string(path).substr(root_length));
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MANIFEST DATA_DIR\n", argv[0]);
        return 2;
    }
    Manifest m;
    // Exits with 2 when the manifest or the library set-up fails, apart from 1 for faults found.
    if (!m.load(argv[1]) || install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    // With conversion off, pictures keep their files' own depth, which the depth checks rely on.
    set_color_conversion(COLORCONV_NONE);
    std::string root = argv[2];
    root_length = root.size() + 1;
    // FTW_PHYS reports symbolic links without following them, so a link is not collected and a
    // manifest entry that is one counts as missing; 16 caps the directories held open during the
    // walk.
    nftw(root.c_str(), collect, 16, FTW_PHYS);

    // The size rules and layouts use manifest sizes, so they run even for files that turn out to
    // be missing.
    check_size_rules(m);
    check_layouts(m, root);
    std::set<std::string> listed;
    for (const ManifestEntry& e : m.entries()) {
        listed.insert(e.path);
        std::string file = root + "/" + e.path;
        // A missing file gets one report and no content check.
        if (!found_files.count(e.path)) {
            fault(e.path, "is missing");
            continue;
        }
        if (e.kind == "dat")
            check_datafile(e, file);
        else if (e.kind == "wav")
            check_wav(e, file);
        else
            check_picture(e, file);
    }
    // Every found file the manifest does not list is reported too.
    for (const std::string& f : found_files)
        if (!listed.count(f))
            fault(f, "is not in the manifest");
    std::printf("%zu files checked, %d faults\n", m.entries().size(), faults);
    // 0 when every check passed, 1 when any fault was reported.
    return faults ? 1 : 0;
}
