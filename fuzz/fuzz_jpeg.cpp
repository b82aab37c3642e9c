// The JPEG reader: the input is a file with the extension "jpg". The last
// byte (after the end of a valid picture the decoder never reads it) picks
// the screen the picture is converted for: none, or one of 8, 16, 24, 32 bits.
// Pictures claiming more than a million pixels are skipped: decoding them
// runs no other code, only longer, and would keep the run to a few dozen
// inputs a second.
#include <allegro.h>
#include <string.h>

#include "HGFX.h"
#include "HScreen.h"
#include "Hload_JPG.h"
#include "fuzz_common.h"

static const int SCREEN_DEPTHS[] = { 0, 8, 16, 24, 32 };
static const int SCREEN_CHOICES = 5;

static RGB_MAP rgb_table;

static void check_picture(BITMAP* bmp, int depth)
{
    if (bmp == NULL)
        return;
    if (bmp->w <= 0 || bmp->h <= 0)
        fuzz_fail("picture without pixels");
    if (depth != 0 && bitmap_color_depth(bmp) != depth)
        fuzz_fail("picture not in the screen's depth");
    // Touch the first and last pixel so a short pixel buffer shows.
    getpixel(bmp, 0, 0);
    getpixel(bmp, bmp->w - 1, bmp->h - 1);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_start_library();
    fuzz_enter_temp_dir("jpeg");
    create_rgb_table(&rgb_table, default_palette, NULL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz_jpeg_pixels(data, size) > FUZZ_MAX_PIXELS)
        return 0;
    if (!fuzz_write_file("f.jpg", data, size))
        return 0;
    int depth = size > 0 ? SCREEN_DEPTHS[data[size - 1] % SCREEN_CHOICES] : 0;

    int w = -1, h = -1;
    BITMAP* decoded = load_24BPP_jpg("f.jpg", &w, &h);
    if (decoded != NULL)
    {
        if (decoded->w != w || decoded->h != h)
            fuzz_fail("reported size differs from the picture");
        if (bitmap_color_depth(decoded) != 8 && bitmap_color_depth(decoded) != 24)
            fuzz_fail("decoded picture neither grey nor colour");
        destroy_bitmap(decoded);
    }

    BITMAP* fake_screen = NULL;
    if (depth != 0)
    {
        set_color_depth(depth);
        fake_screen = create_bitmap_ex(depth, 4, 4);
        screen = fake_screen;
        rgb_map = depth == 8 ? &rgb_table : NULL;
    }

    PALETTE pal;
    BITMAP* bmp = load_jpg("f.jpg", pal);
    check_picture(bmp, depth);
    if (bmp != NULL)
        destroy_bitmap(bmp);

    bmp = hload_bitmap("f.jpg");
    check_picture(bmp, depth);
    if (bmp != NULL)
        destroy_bitmap(bmp);

    bmp = hload_shadow_bitmap("f.jpg");
    if (bmp != NULL)
        destroy_bitmap(bmp);

    if (fake_screen != NULL)
    {
        screen = NULL;
        destroy_bitmap(fake_screen);
        set_color_depth(32);
        rgb_map = NULL;
    }
    return 0;
}
