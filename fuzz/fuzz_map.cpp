// Map loading from a picture and a mask: the input is split into
// maps/map1.jpg and maps/map1b.pcx in a temporary working directory.
// Layout: one byte of flags (bit 0 night, bits 1-2 the colour depth), two
// bytes (little-endian) of picture length, the picture, then the mask.
// Pictures and masks claiming more than a million pixels are skipped.
#include <allegro.h>

#include "Entry.h"
#include "GMAP.h"
#include "fuzz_common.h"

static const int DEPTHS[] = { 32, 16, 24, 15 };
static const int HEADER = 3;

static void check_classes(GMap& map)
{
    int w = map.classmap->w < map.width ? map.classmap->w : map.width;
    int h = map.classmap->h < map.height ? map.classmap->h : map.height;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            int c = getpixel(map.classmap, x, y);
            if (c < 0 || c > 4)
                fuzz_fail("class outside 0..4");
        }
}

static void check_loaded(GMap& map)
{
    if (map.ground == NULL || map.cleanground == NULL || map.classmap == NULL)
        fuzz_fail("LoadMap succeeded without its bitmaps");
    if (map.width != map.ground->w || map.height != map.ground->h)
        fuzz_fail("map size differs from the picture");
    check_classes(map);

    int x = -1, y = -1;
    map.GetFreePos(&x, &y);
    if (x < 0 || y < 0 || x > map.width - 81 || y > map.height - 81 || !map.CanMove(x, y, 1))
        fuzz_fail("GetFreePos gave a point a soldier may not stand on");

    // Walking and shooting queries near the edges must stay on the class map.
    map.CanWalk(0, 0, 3.9, 12.0);
    map.CanWalk(map.width - 1, map.height - 1, 0.7, -12.0);
    map.CanShoot(x, y, 1.0, 38.0, 3);
    map.IsWater(x, y);
    map.IsWater(map.width, map.height);

    BITMAP* view = create_bitmap(64, 48);
    map.Draw(view, 0, 0);
    map.Draw(view, map.width, map.height);
    destroy_bitmap(view);
    map.ClearGround();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_start_library();
    fuzz_enter_temp_dir("map");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HEADER)
        return 0;
    int night = data[0] & 1;
    int depth = DEPTHS[(data[0] >> 1) & 3];
    size_t piclen = data[1] | (data[2] << 8);
    size_t rest = size - HEADER;
    if (piclen > rest)
        piclen = rest;
    if (fuzz_jpeg_pixels(data + HEADER, piclen) > FUZZ_MAX_PIXELS
        || fuzz_pcx_pixels(data + HEADER + piclen, rest - piclen) > FUZZ_MAX_PIXELS)
        return 0;
    if (!fuzz_write_file("maps/map1.jpg", data + HEADER, piclen))
        return 0;
    if (!fuzz_write_file("maps/map1b.pcx", data + HEADER + piclen, rest - piclen))
        return 0;

    set_color_depth(depth);
    static GMap* map = new GMap();
    if (map->LoadMap(1, night ? 2 : 1))
        check_loaded(*map);
    map->Destroy();
    set_color_depth(32);
    return 0;
}
