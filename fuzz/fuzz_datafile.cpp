// Datafiles: the input bytes are written as sfx/shoots.dat, sfx/menu.dat and
// gfx/view/fonts.dat in a temporary working directory, then loaded as the
// game loads them: the shot sounds (sound on), the menu background (music
// on) and the fonts, and what they took is used. There is no sound driver,
// so the shot sounds get no voices: what runs is the check of the container,
// the library's loader, the checks of the objects and the release paths.
#include <allegro.h>
#include <stdio.h>
#include <jpeglib.h>

#include "Entry.h"
#include "GMenuBack.h"
#include "GRUN.h"
#include "GSShoots.h"
#include "fuzz_common.h"

// A small grey menu picture, so that the menu background gets past it.
static void write_menu_picture()
{
    fuzz_write_file("gfx/other/menu.jpg", (const uint8_t*)"", 0);
    FILE* f = fopen("gfx/other/menu.jpg", "wb");
    if (f == NULL)
        fuzz_fail("cannot write the menu picture");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPLE row[8] = { 0, 32, 64, 96, 128, 160, 192, 224 };
    JSAMPROW rows[1] = { row };
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
}

static void exercise_shot_sounds()
{
    ini.sound = 1;
    GSShoots shots;
    shots.LoadSFX();
    for (int i = 0; i < SHOT_SAMPLES; i++)
        shots.Play(i, 255, 128);
    shots.Play(0, 10, 10, 0, 0);
    shots.DestroySFX();
    shots.DestroySFX();
    if (shots.sfx != NULL)
        fuzz_fail("shot sounds still held after DestroySFX");
}

static void exercise_menu_sounds()
{
    ini.music = 1;
    GMenuBack back;
    if (back.LoadGFX())
    {
        back.Start();
        back.Click();
        back.Screen();
        back.Stop();
    }
    back.Destroy();
    back.Destroy();
    if (back.sfx != NULL || b_menu != NULL)
        fuzz_fail("menu background still held after Destroy");
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_start_library();
    fuzz_enter_temp_dir("datafile");
    write_menu_picture();
    return 0;
}

static void exercise_fonts()
{
    DATAFILE* d = LoadFontDatafile();
    if (d == NULL)
        return;
    BITMAP* b = create_bitmap(64, 32);
    for (int i = 0; i < 2; i++)
    {
        FONT* f = (FONT*)d[i].dat;
        textout_ex(b, f, "0123 ABC xyz ~", 0, 0, makecol(255, 255, 255), -1);
        if (text_length(f, "A") < 0 || text_height(f) < 0)
            fuzz_fail("font of negative size");
    }
    destroy_bitmap(b);
    unload_datafile(d);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* const paths[] = { "sfx/shoots.dat", "sfx/menu.dat", "gfx/view/fonts.dat" };
    for (const char* path : paths)
        if (!fuzz_write_file(path, data, size))
            return 0;

    exercise_shot_sounds();
    exercise_menu_sounds();
    exercise_fonts();
    return 0;
}
