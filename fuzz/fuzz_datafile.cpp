// Sound datafiles: the input chooses a datafile (see Recipe), written as
// sfx/shoots.dat and sfx/menu.dat in a temporary working directory, then loaded by the shot sounds (sound on)
// and by the menu background (music on), and their sounds are asked for.
// There is no sound driver, so the shot sounds get no voices: what runs is
// the datafile loader, the checks of the objects and the release paths.
#include <allegro.h>
#include <stdio.h>
#include <jpeglib.h>
#include <vector>

#include "Entry.h"
#include "GMenuBack.h"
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

// The library's own datafile parser trusts the container (object sizes and
// types) and can crash on a damaged one, so the input does not replace the
// container: it chooses what a well-formed datafile holds. Byte 0 gives the
// number of objects; then per object one byte chooses a sample (even) or a
// plain data object (odd) and, for a sample, its sample size, channels,
// frequency and length; the sample bytes are taken from the input in turn.
class Recipe
{
public:
    Recipe(const uint8_t* data, size_t size) : data(data), size(size), pos(0) {}
    int next() { return pos < size ? data[pos++] : 0; }
private:
    const uint8_t* data;
    size_t size;
    size_t pos;
};

static void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((v >> shift) & 0xFF);
}

static void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(v >> 8);
    out.push_back(v & 0xFF);
}

static std::vector<uint8_t> build_datafile(const uint8_t* data, size_t size)
{
    Recipe recipe(data, size);
    std::vector<uint8_t> out = { 's', 'l', 'h', '.', 'A', 'L', 'L', '.' };
    int count = recipe.next() % 13;
    put32(out, count);
    for (int i = 0; i < count; i++) {
        int choice = recipe.next();
        std::vector<uint8_t> body;
        if (choice % 2 == 0) {
            int bits = (choice & 2) ? 16 : 8;
            bool stereo = (choice & 4) != 0;
            int freq = 4000 + recipe.next() * 200;
            int length = recipe.next() * 4;
            put16(body, (uint16_t)(stereo ? -bits : bits));
            put16(body, (uint16_t)freq);
            put32(body, length);
            int bytes = length * (bits / 8) * (stereo ? 2 : 1);
            for (int b = 0; b < bytes; b++)
                body.push_back(recipe.next());
            out.insert(out.end(), { 'S', 'A', 'M', 'P' });
        } else {
            int bytes = recipe.next();
            for (int b = 0; b < bytes; b++)
                body.push_back(recipe.next());
            out.insert(out.end(), { 'D', 'A', 'T', 'A' });
        }
        put32(out, body.size());
        put32(out, body.size());
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = build_datafile(data, size);
    if (!fuzz_write_file("sfx/shoots.dat", file.data(), file.size()))
        return 0;
    if (!fuzz_write_file("sfx/menu.dat", file.data(), file.size()))
        return 0;

    DATAFILE* raw = load_datafile("sfx/shoots.dat");
    if (raw != NULL)
    {
        for (DATAFILE* d = raw; d->type != DAT_END; d++)
            if (d->type == DAT_SAMPLE && d->dat == NULL)
                fuzz_fail("sample object without its sample");
        unload_datafile(raw);
    }

    exercise_shot_sounds();
    exercise_menu_sounds();
    return 0;
}
