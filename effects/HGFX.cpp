#include "HGFX.h"
#include "HScreen.h"
#include <string.h>
#include <unistd.h>

// Where a picture is looked for after the working directory, in this order.
static const char* const data_places[] = {
    "/usr/local/share/tarvo/%s",
    "/usr/share/tarvo/%s",
};

static const int PLACE_COUNT = 1 + sizeof(data_places) / sizeof(data_places[0]);

struct PlaceNames
{
    char text[PLACE_COUNT][256];
    const char* list[PLACE_COUNT];
    int count;
};

// The working directory's name first, then the name in each data place; a
// name that does not fit the buffer in a data place is not looked for there.
static void name_in_places(const char* name, PlaceNames* names)
{
    names->list[0] = name;
    names->count = 1;
    for (int i = 0; i < PLACE_COUNT - 1; i++) {
        char* text = names->text[names->count];
        int len = snprintf(text, sizeof(names->text[0]), data_places[i], name);
        if (len >= 0 && len < (int)sizeof(names->text[0]))
            names->list[names->count++] = text;
    }
}

static bool held(const char* path)
{
    return access(path, F_OK) == 0;
}

// While some place holds the file, the places without it are passed over, so
// their "Error reading file" never shows; a file that is nowhere is tried in
// every place, as each try shows its message.
static BITMAP* load_from_data_places(const char* name, RGB* pal)
{
    PlaceNames names;
    name_in_places(name, &names);
    bool anywhere = false;
    for (int i = 0; i < names.count; i++)
        anywhere = anywhere || held(names.list[i]);
    for (int i = 0; i < names.count; i++) {
        if (anywhere && !held(names.list[i]))
            continue;
        BITMAP* bmp = load_bitmap(names.list[i], pal);
        if (bmp)
            return bmp;
    }
    return NULL;
}

static bool is_mask_colour(const RGB& c)
{
    return c.r == 63 && c.g == 0 && c.b == 63;
}

static void remap_to_screen_palette(BITMAP* bmp, const RGB* pal)
{
    if (!rgb_map && hscreen_self_pointer)
        rgb_map = &hscreen_self_pointer->rgbTable;
    if (!rgb_map)
        return;
    for (int y = 0; y < bmp->h; y++) {
        unsigned char* p = bmp->line[y];
        for (int x = 0; x < bmp->w; x++) {
            const RGB& c = pal[p[x]];
            p[x] = is_mask_colour(c) ? 0 : rgb_map->data[c.r >> 1][c.g >> 1][c.b >> 1];
        }
    }
}

BITMAP* hload_bitmap(const char* name)
{
    PALETTE pal;
    memset(pal, 0, sizeof(pal));
    BITMAP* bmp = load_from_data_places(name, pal);
    if (!bmp)
        return NULL;
    if (!screen || bitmap_color_depth(screen) != 8)
        return bmp;
    remap_to_screen_palette(bmp, pal);
    return bmp;
}

BITMAP* hload_shadow_bitmap(const char* name)
{
    PALETTE pal;
    memset(pal, 0, sizeof(pal));
    BITMAP* picture = load_from_data_places(name, pal);
    if (!picture)
        return NULL;
    if (get_color_depth() == 8)
        return picture;

    BITMAP* map = create_bitmap_ex(8, picture->w, picture->h);
    if (!map) {
        destroy_bitmap(picture);
        return NULL;
    }
    for (int y = 0; y < picture->h; y++) {
        unsigned char* out = map->line[y];
        for (int x = 0; x < picture->w; x++)
            out[x] = getr(getpixel(picture, x, y));
    }
    destroy_bitmap(picture);
    return map;
}

void hprepare_pal()
{
    PALETTE p;
    get_palette(p);
    for (int i = 0; i < 255; i++) {
        if (is_mask_colour(p[i]))
            p[i].r = p[i].g = p[i].b = 0;
    }
    p[0].r = 63;
    p[0].g = 0;
    p[0].b = 63;
    set_palette(p);
}
