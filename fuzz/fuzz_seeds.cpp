// Writes the seed corpora of the fuzz targets into OUTDIR:
//   OUTDIR/settings/  settings files
//   OUTDIR/jpeg/      grey and colour pictures (last byte picks the screen)
//   OUTDIR/map/       flags, picture length, map picture, mask
//   OUTDIR/datafile/  shot and menu sound banks and font files, some packed, some with
//                    pictures, a palette or a tune after the objects the game uses
// Usage: fuzz_seeds OUTDIR
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

static void write_bytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == NULL)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
    // An empty buffer still leaves an empty file, and fwrite is never handed an empty vector's
    // data pointer.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

static Bytes read_bytes(const std::string& path)
{
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // A file that cannot be opened gives an empty buffer, so a failed save_pcx in encode_mask
    // leaves a map seed with no mask bytes.
    if (f == NULL)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((unsigned char)c);
    fclose(f);
    return bytes;
}

static void write_text(const std::string& path, const char* text)
{
    write_bytes(path, Bytes(text, text + strlen(text)));
}

// Pixel (x, y) of a picture: red, green, blue.
typedef void (*PixelFn)(int x, int y, unsigned char* rgb);

// Compresses at quality 60 into a buffer that jpeg_mem_dest allocates and grows; the bytes are
// copied out only after jpeg_finish_compress has flushed them, and then the buffer is freed.
static Bytes encode_jpeg(int w, int h, bool grey, bool progressive, PixelFn pixel)
{
    unsigned char* out = NULL;
    unsigned long outsize = 0;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outsize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 60, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // The row holds three samples per pixel; a grey picture fills only its first w with each
    // pixel's red value, so gradient gives grey seeds a ramp along x.
    std::vector<JSAMPLE> row(w * 3);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        int y = cinfo.next_scanline;
        for (int x = 0; x < w; x++)
        {
            unsigned char rgb[3];
            pixel(x, y, rgb);
            if (grey)
                row[x] = rgb[0];
            else
                memcpy(&row[x * 3], rgb, 3);
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + outsize);
    free(out);
    return bytes;
}

static void gradient(int x, int y, unsigned char* rgb)
{
    // The largest gradient picture is 24 x 24, so red peaks at 23 * 8 = 184 and blue at 46 * 4 =
    // 184, and no channel wraps.
    rgb[0] = (unsigned char)(x * 8);
    rgb[1] = (unsigned char)(y * 8);
    rgb[2] = (unsigned char)((x + y) * 4);
}

static void ground(int x, int y, unsigned char* rgb)
{
    // Red stays in 90..129, green in 120..169 and blue at 60; for x = 1, y = 2, red is 90 + 13 =
    // 103 and green is 120 + 3 = 123.
    rgb[0] = (unsigned char)(90 + (x * 7 + y * 3) % 40);
    rgb[1] = (unsigned char)(120 + (x ^ y) % 50);
    rgb[2] = 60;
}

// The five mask colours in bands: mostly walkable white, with a wall,
// a low obstacle, water and solid rock.
static void mask_colour(int x, int y, int* r, int* g, int* b)
{
    static const int colours[5][3] = {
        { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 0, 0, 0 },
    };
    // k steps every 16 columns and every 32 rows and repeats after 8; indices 5..7 fall back to
    // white, so half the bands are white. For x = 40, y = 70, k is 2 + 2 = 4, black.
    int k = (x / 16 + y / 32) % 8;
    if (k > 4)
        k = 0;
    *r = colours[k][0];
    *g = colours[k][1];
    *b = colours[k][2];
}

// A PCX mask saved by the game library, in the given depth (8: with a palette).
static Bytes encode_mask(int w, int h, int depth, const std::string& tmp)
{
    set_color_depth(depth);
    BITMAP* bmp = create_bitmap_ex(depth, w, h);
    PALETTE pal;
    memcpy(pal, default_palette, sizeof(PALETTE));
    // The same five colours, on the palette's 0..63 scale, go into entries 1..5. select_palette
    // makes this the palette that makecol_depth matches against at depth 8, and save_pcx stores it
    // with the picture.
    static const int colours[5][3] = {
        { 63, 63, 63 }, { 63, 0, 0 }, { 0, 63, 0 }, { 0, 0, 63 }, { 0, 0, 0 },
    };
    for (int i = 0; i < 5; i++)
    {
        pal[i + 1].r = colours[i][0];
        pal[i + 1].g = colours[i][1];
        pal[i + 1].b = colours[i][2];
    }
    select_palette(pal);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            int r, g, b;
            mask_colour(x, y, &r, &g, &b);
            putpixel(bmp, x, y, makecol_depth(depth, r, g, b));
        }
    // The mask goes through the temporary file and is read straight back; each call overwrites the
    // same path.
    save_pcx(tmp.c_str(), bmp, pal);
    unselect_palette();
    destroy_bitmap(bmp);
    set_color_depth(32);
    return read_bytes(tmp);
}

// Lays the bytes out as the map target splits them: flags, the picture length as two little-endian
// bytes (300 gives 0x2C, 0x01), the picture, then the mask filling the rest.
static Bytes map_input(int flags, const Bytes& picture, const Bytes& mask)
{
    Bytes in;
    in.push_back((unsigned char)flags);
    in.push_back((unsigned char)(picture.size() & 0xff));
    in.push_back((unsigned char)(picture.size() >> 8));
    in.insert(in.end(), picture.begin(), picture.end());
    in.insert(in.end(), mask.begin(), mask.end());
    return in;
}

// Datafile bodies are big-endian: 11025 is written as 0x2B, 0x11.
static void put16be(Bytes& b, int v)
{
    b.push_back((v >> 8) & 0xff);
    b.push_back(v & 0xff);
}

static void put32be(Bytes& b, long v)
{
    put16be(b, (int)((v >> 16) & 0xffff));
    put16be(b, (int)(v & 0xffff));
}


// Each line puts a value before its note; OTHER_SETTINGS below differs from these in every value,
// the game line included.
static const char* const DEFAULT_SETTINGS =
    " 32 (bpp 8,15,16,24,34)\n 1 (flipmode 0 , 1)\n 0 (resolution 0 - 640*480, 1 - 320*240)\n"
    " 1 (antialias 0, 1)\n 1 (effects 0,1)\n 1 (screen effects 0,1)\n 1 (menu effects 1,0)\n"
    " 0 (menu fading effects 1,0)\n 1 (sound 0,1)\n 255 (soundvolume 0..255)\n 1 (music 0,1)\n"
    " 255 (musicvolume 0..255)\n 1 (controls 0-keyboard, 1-keboarb & mouse)\n"
    " 0 (dame speed 0-normal...10-slow)\n 10.000000 (mouse sen: good: 10.0)\n"
    " 1 (immortal for 1 sec 0,1)\n 100 (cleaning after X deads good : 100, no celaning - 0)\n"
    " 0 (show fps 1,0)\n game setting\n 0 NAME 1 10 1 1 1 0 0\n";

static const char* const OTHER_SETTINGS =
    " 16 (bpp 8,15,16,24,34)\n 0 (flipmode 0 , 1)\n 1 (resolution 0 - 640*480, 1 - 320*240)\n"
    " 0 (antialias 0, 1)\n 0 (effects 0,1)\n 0 (screen effects 0,1)\n 0 (menu effects 1,0)\n"
    " 1 (menu fading effects 1,0)\n 0 (sound 0,1)\n 12 (soundvolume 0..255)\n 0 (music 0,1)\n"
    " 7 (musicvolume 0..255)\n 0 (controls 0-keyboard, 1-keboarb & mouse)\n"
    " 10 (dame speed 0-normal...10-slow)\n 4.500000 (mouse sen: good: 10.0)\n"
    " 0 (immortal for 1 sec 0,1)\n 0 (cleaning after X deads good : 100, no celaning - 0)\n"
    " 1 (show fps 1,0)\n game setting\n 2 Pepa_z_Depa 3 19 0 0 2 1 3\n";

// One object of a datafile: its kind, name and body.
struct DatObject
{
    int kind;
    const char* name;
    Bytes body;
};

// Writes bits, frequency 11025 and length, then a square wave that switches every period values. A
// negative bits count doubles the values, so bits -16 with length 30 gives 60 two-byte values.
static Bytes sample_body(int bits, int length, int period)
{
    Bytes b;
    put16be(b, bits);
    put16be(b, 11025);
    put32be(b, length);
    int values = length * (bits < 0 ? 2 : 1);
    for (int i = 0; i < values; i++)
    {
        bool high = (i / period) % 2 == 0;
        if (bits == 8 || bits == -8)
            b.push_back(high ? 200 : 56);
        else
        {
            b.push_back(high ? 0x00 : 0x00);
            b.push_back(high ? 0x60 : 0xA0);
        }
    }
    return b;
}

// A font of one range ' '..'~' of w x h glyphs of depth: mono (1 or 255),
// 8-bit (8 or an old file's 0) or colour glyphs of 15, 16, 24 or 32 bits,
// stored as bitmaps of that depth are.
static Bytes font_body(int depth, int w, int h)
{
    // After a leading 0, the range count 1, the depth byte and the bounds, each of the 95 glyphs
    // is written as its width, height and pixel bytes.
    Bytes b;
    put16be(b, 0);
    put16be(b, 1);
    b.push_back(depth);
    put32be(b, ' ');
    put32be(b, '~');
    int pixel = depth == 15 || depth == 16 ? 2 : depth == 24 || depth == 32 ? 3 : 1;
    // Mono glyphs pack each row into whole bytes: 5 x 7 gives (5 + 7) / 8 * 7 = 7 bytes. Other
    // depths take w * h * pixel, with 24 and 32 bits both at 3 bytes, so 6 x 8 at 16 bits gives
    // 96.
    int bytes = depth == 1 || depth == 255 ? (w + 7) / 8 * h : w * h * pixel;
    for (int c = ' '; c <= '~'; c++)
    {
        put16be(b, w);
        put16be(b, h);
        for (int i = 0; i < bytes; i++)
            b.push_back((unsigned char)(c * 7 + i * 13));
    }
    return b;
}

// A nested datafile of one object: count 1, the kind, the inner length written twice, then the
// inner bytes. The 8-value 8-bit sample used below is 16 bytes, so both lengths read 16.
static Bytes nested_body(const Bytes& inner, int kind)
{
    Bytes b;
    put32be(b, 1);
    put32be(b, kind);
    put32be(b, (int)inner.size());
    put32be(b, (int)inner.size());
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

// A bitmap or compiled sprite of w x h pixels of depth bits.
static Bytes picture_body(int bits, int w, int h)
{
    // Bytes per pixel are 1 at 8 bits, 2 at 15 or 16, 4 for -32 and 3 otherwise, so
    // picture_body(-32, 3, 2) carries 24 bytes.
    int bytes = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == -32 ? 4 : 3;
    Bytes b;
    put16be(b, bits);
    put16be(b, w);
    put16be(b, h);
    for (int i = 0; i < w * h * bytes; i++)
        b.push_back((unsigned char)(i * 29 + 3));
    return b;
}

static void put_little(Bytes& b, int n, unsigned long v)
{
    // Least significant byte first: n = 2 and 0xF81F give 0x1F, 0xF8.
    for (int i = 0; i < n; i++)
        b.push_back((v >> (8 * i)) & 0xFF);
}

// An RLE sprite whose every line is one skipped pixel and a run of w - 1.
static Bytes rle_body(int bits, int w, int h)
{
    // count is the width of each marker in a line and pixel the width of each pixel. The size
    // field is h * (3 + w - 1) * count; for 5 x 3 at 8 bits each line is 1 + 1 + 4 + 1 = 7 bytes,
    // 21 in all, which matches it.
    int count = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : 4;
    int pixel = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == -32 ? 4 : 3;
    unsigned long line_end = bits == 8 ? 0 : count == 2 ? 0xF81F : 0x00FF00FF;
    Bytes lines;
    for (int y = 0; y < h; y++)
    {
        put_little(lines, count, (unsigned long)-1);
        put_little(lines, count, w - 1);
        for (int i = 0; i < (w - 1) * pixel; i++)
            lines.push_back((unsigned char)(y * 17 + i));
        put_little(lines, count, line_end);
    }
    Bytes b;
    put16be(b, bits);
    put16be(b, w);
    put16be(b, h);
    put32be(b, (long)h * (3 + w - 1) * count);
    b.insert(b.end(), lines.begin(), lines.end());
    return b;
}

// A MIDI object of two short tracks.
static Bytes midi_body()
{
    // One MIDI track: note on for note 60 at velocity 100, note off after a delta of 0x60, then
    // the end-of-track meta event.
    const unsigned char track[] = { 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0 };
    Bytes b;
    // 96 fills the divisions field; 32 track lengths follow, and only the first two tracks carry
    // bytes.
    put16be(b, 96);
    for (int t = 0; t < 32; t++)
    {
        put32be(b, t < 2 ? (long)sizeof(track) : 0);
        if (t < 2)
            b.insert(b.end(), track, track + sizeof(track));
    }
    return b;
}

// Writes DAT_MAGIC and the object count, then for each object an optional name property, its kind
// and its body in a chunk. pack_file packs the whole file and pack_objects packs each chunk.
static void write_datafile(const std::string& path, const std::vector<DatObject>& objects,
                           bool pack_file, bool pack_objects)
{
    PACKFILE* f = pack_fopen(path.c_str(), pack_file ? F_WRITE_PACKED : F_WRITE_NOPACK);
    if (f == NULL)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
    pack_mputl(DAT_MAGIC, f);
    pack_mputl((long)objects.size(), f);
    for (const DatObject& o : objects)
    {
        if (o.name != NULL)
        {
            pack_mputl(DAT_PROPERTY, f);
            pack_mputl(DAT_NAME, f);
            pack_mputl((long)strlen(o.name), f);
            pack_fwrite(o.name, (long)strlen(o.name), f);
        }
        pack_mputl(o.kind, f);
        PACKFILE* chunk = pack_fopen_chunk(f, pack_objects);
        if (!o.body.empty())
            pack_fwrite(o.body.data(), (long)o.body.size(), chunk);
        // pack_fclose_chunk hands back the parent file, which must replace f before the next
        // object is written.
        f = pack_fclose_chunk(chunk);
    }
    pack_fclose(f);
}

static void write_datafiles(const std::string& dir)
{
    std::vector<DatObject> shots;
    // Nine 8-bit samples, every odd one named SHOT; lengths run from 24 to 56 and periods from 3
    // to 11.
    for (int i = 0; i < 9; i++)
        shots.push_back({ DAT_SAMPLE, i % 2 ? "SHOT" : NULL, sample_body(8, 24 + i * 4, 3 + i) });
    write_datafile(dir + "shoots", shots, false, false);

    std::vector<DatObject> menu = {
        { DAT_SAMPLE, "CLICK_WAV", sample_body(8, 40, 5) },
        { DAT_SAMPLE, "MENU_LOOP_WAV", sample_body(-16, 30, 4) },
        { DAT_SAMPLE, "SCREEN_WAV", sample_body(16, 20, 2) },
    };
    write_datafile(dir + "menu", menu, false, false);
    write_datafile(dir + "menu_packed", menu, true, false);

    std::vector<DatObject> fonts = {
        { DAT_FONT, "HUD_NUMBERS_PCX", font_body(1, 5, 7) },
        { DAT_FONT, "NAMES_PCX", font_body(1, 9, 3) },
    };
    write_datafile(dir + "fonts", fonts, false, false);
    // An unnamed 8-bit font, a named mono font, a nested datafile holding one sample and 12 raw
    // bytes, each in a packed chunk.
    std::vector<DatObject> mixed = {
        { DAT_FONT, NULL, font_body(8, 3, 4) },
        { DAT_FONT, "NAMES_PCX", font_body(1, 4, 4) },
        { DAT_FILE, "INNER", nested_body(sample_body(8, 8, 2), DAT_SAMPLE) },
        { DAT_DATA, NULL, Bytes(12, 0x5A) },
    };
    write_datafile(dir + "fonts_packed_objects", mixed, false, true);
    // As the dat tool makes them from truecolour grid pictures, and the old
    // files' depths.
    std::vector<DatObject> truecolour = {
        { DAT_FONT, "HUD_NUMBERS_BMP", font_body(16, 6, 8) },
        { DAT_FONT, "NAMES_BMP", font_body(24, 5, 6) },
    };
    write_datafile(dir + "fonts_truecolour", truecolour, false, false);
    std::vector<DatObject> truecolour_more = {
        { DAT_FONT, "HUD_NUMBERS_TGA", font_body(15, 4, 5) },
        { DAT_FONT, "NAMES_BMP", font_body(32, 3, 4) },
    };
    write_datafile(dir + "fonts_truecolour_more", truecolour_more, false, false);
    std::vector<DatObject> old_depths = {
        { DAT_FONT, NULL, font_body(0, 3, 3) },
        { DAT_FONT, NULL, font_body(255, 4, 4) },
    };
    write_datafile(dir + "fonts_old_depths", old_depths, false, false);

    // Starting from the two fonts keeps them at indices 0 and 1, where the datafile target reads
    // its fonts, with bitmaps, sprites and a palette after them.
    std::vector<DatObject> pictures = fonts;
    pictures.push_back({ DAT_BITMAP, "PICTURE_BMP", picture_body(8, 6, 4) });
    pictures.push_back({ DAT_BITMAP, NULL, picture_body(-32, 3, 2) });
    pictures.push_back({ DAT_RLE_SPRITE, "SPRITE", rle_body(8, 5, 3) });
    pictures.push_back({ DAT_RLE_SPRITE, NULL, rle_body(16, 4, 2) });
    pictures.push_back({ DAT_RLE_SPRITE, NULL, rle_body(24, 3, 2) });
    pictures.push_back({ DAT_C_SPRITE, NULL, picture_body(15, 3, 3) });
    pictures.push_back({ DAT_XC_SPRITE, NULL, picture_body(32, 2, 2) });
    pictures.push_back({ DAT_PALETTE, "COLOURS", Bytes(1024, 0x15) });
    write_datafile(dir + "fonts_with_pictures", pictures, false, false);
    std::vector<DatObject> menu_tune = menu;
    menu_tune.push_back({ DAT_MIDI, "TUNE", midi_body() });
    menu_tune.push_back({ DAT_PATCH, NULL, Bytes(30, 0x42) });
    menu_tune.push_back({ DAT_BITMAP, NULL, picture_body(16, 4, 4) });
    write_datafile(dir + "menu_with_tune", menu_tune, false, false);
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_conversion(COLORCONV_TOTAL);
    // The empty entry creates OUTDIR itself before its subdirectories; mkdir errors, such as an
    // existing directory, are ignored.
    const char* dirs[] = { "", "/settings", "/jpeg", "/map", "/datafile" };
    for (const char* d : dirs)
        mkdir((out + d).c_str(), 0755);

    write_text(out + "/settings/defaults", DEFAULT_SETTINGS);
    write_text(out + "/settings/other", OTHER_SETTINGS);

    // The appended byte is 0..4; the JPEG target takes the last byte modulo 5, so each screen
    // choice, from none to 32 bits, gets one colour seed and one grey seed.
    for (int depth = 0; depth < 5; depth++)
    {
        Bytes colour = encode_jpeg(16, 12, false, false, gradient);
        colour.push_back((unsigned char)depth);
        write_bytes(out + "/jpeg/colour" + std::to_string(depth), colour);
        Bytes grey = encode_jpeg(12, 16, true, false, gradient);
        grey.push_back((unsigned char)depth);
        write_bytes(out + "/jpeg/grey" + std::to_string(depth), grey);
    }
    Bytes prog = encode_jpeg(24, 24, false, true, gradient);
    prog.push_back(4);
    write_bytes(out + "/jpeg/progressive", prog);

    std::string tmp = out + "/map/.mask.pcx";
    Bytes picture = encode_jpeg(128, 128, false, false, ground);
    // Flags follow the map target: bit 0 means night and bits 1-2 index its depths 32, 16, 24, 15.
    // So 0 is day at 32 bits, 1 | 2 is night at 16, 4 is day at 24 with an 8-bit mask, and 6 is
    // day at 15.
    write_bytes(out + "/map/day32", map_input(0, picture, encode_mask(128, 128, 32, tmp)));
    write_bytes(out + "/map/night16", map_input(1 | 2, picture, encode_mask(128, 128, 16, tmp)));
    write_bytes(out + "/map/day_pal", map_input(4, picture, encode_mask(128, 128, 8, tmp)));
    Bytes small = encode_jpeg(100, 180, true, false, ground);
    // The 96 x 200 mask is narrower and taller than the 100 x 180 grey picture.
    write_bytes(out + "/map/grey_tall", map_input(6, small, encode_mask(96, 200, 24, tmp)));
    remove(tmp.c_str());

    write_datafiles(out + "/datafile/");
    return 0;
}
