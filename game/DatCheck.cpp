#include "DatCheck.h"

#include <allegro/internal/aintern.h>
#include <stdint.h>

#include "platform/Leave.h"

// Nested datafiles deeper than this are refused; the game's files hold none.
static const int MAX_NESTING = 16;

static bool read_bytes(PACKFILE* f, unsigned char* out, int n)
{
    return pack_fread(out, n, f) == n;
}

static bool read32(PACKFILE* f, int32_t* value)
{
    unsigned char b[4];
    if (!read_bytes(f, b, 4))
        return false;
    *value = (int32_t)(((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3]);
    return true;
}

static bool read16(PACKFILE* f, int16_t* value)
{
    unsigned char b[2];
    if (!read_bytes(f, b, 2))
        return false;
    *value = (int16_t)((b[0] << 8) | b[1]);
    return true;
}

// The library reads widths and heights as unsigned.
static bool read_size16(PACKFILE* f, int* value)
{
    int16_t v;
    if (!read16(f, &v))
        return false;
    *value = (uint16_t)v;
    return true;
}

// The counts inside RLE sprite data are little-endian, of n (1, 2 or 4) bytes.
static bool read_little(PACKFILE* f, int n, uint32_t* value)
{
    unsigned char b[4];
    if (!read_bytes(f, b, n))
        return false;
    *value = 0;
    for (int i = n - 1; i >= 0; i--)
        *value = (*value << 8) | b[i];
    return true;
}

// Reads past n bytes; false when fewer are there.
static bool skip(PACKFILE* f, int64_t n)
{
    unsigned char buf[4096];
    while (n > 0)
    {
        int piece = n < (int64_t)sizeof(buf) ? (int)n : (int)sizeof(buf);
        if (!read_bytes(f, buf, piece))
            return false;
        n -= piece;
    }
    return true;
}

static bool sample_whole(PACKFILE* f, int64_t size)
{
    int16_t bits;
    int16_t freq;
    int32_t length;
    if (!read16(f, &bits) || !read16(f, &freq) || !read32(f, &length))
        return false;
    int channels = bits < 0 ? 2 : 1;
    if (bits < 0)
        bits = -bits;
    if ((bits != 8 && bits != 16) || length < 0)
        return false;
    int64_t data = (int64_t)length * channels * (bits / 8);
    return 8 + data <= size && skip(f, size - 8);
}

// The pixel depths the library's bitmap and sprite loaders know (its font
// loader reads colour glyphs as bitmaps too). Others make them free memory
// twice. Truecolour pixels are stored as 8.8.8 RGB, -32 with alpha; in memory
// an RLE sprite of more than 16 bits keeps 32-bit counts and pixels, and its
// line ends in the 32-bit mask colour.
struct PixelFormat
{
    int bits;
    int file_bytes;    // a pixel in the file
    int rle_bytes;     // an RLE count or pixel, in memory and (counts) in the file
    uint32_t rle_end;  // the count that ends an RLE line
};

// bits | pixel bytes in the file | RLE count bytes | RLE line end
static const PixelFormat PIXEL_FORMATS[] = {
    { 8, 1, 1, 0 },
    { 15, 2, 2, 0xF81F },
    { 16, 2, 2, 0xF81F },
    { 24, 3, 4, 0x00FF00FF },
    { 32, 3, 4, 0x00FF00FF },
    { -32, 4, 4, 0x00FF00FF },
};
static_assert(sizeof(PIXEL_FORMATS) / sizeof(PIXEL_FORMATS[0]) == 6, "six pixel depths");

static const PixelFormat* pixel_format(int bits)
{
    for (const PixelFormat& p : PIXEL_FORMATS)
        if (p.bits == bits)
            return &p;
    return NULL;
}

// The two forms the library keeps a font's glyphs in.
enum GlyphForm { NO_FORM, MONO_GLYPHS, COLOUR_GLYPHS };

// One range of glyphs. The library reads a range of depth 1 or 255 as
// bit-packed mono glyphs and any other as bitmaps of that depth (0 standing
// for 8; the depth is a byte, so never -32) through its bitmap loader, so
// colour glyphs take the pixel sizes of bitmaps; a depth that loader does not
// know makes it free memory twice. It keeps one glyph form for the whole
// font, so every range must be of the first one's form; colour ranges of
// different depths mix.
static bool font_range_whole(PACKFILE* f, int64_t* left, GlyphForm* font_form)
{
    unsigned char depth;
    int32_t first;
    int32_t last;
    if (!read_bytes(f, &depth, 1) || !read32(f, &first) || !read32(f, &last))
        return false;
    *left -= 9;
    bool mono = depth == 1 || depth == 255;
    const PixelFormat* p = mono ? NULL : pixel_format(depth == 0 ? 8 : depth);
    GlyphForm form = mono ? MONO_GLYPHS : COLOUR_GLYPHS;
    if (*font_form == NO_FORM)
        *font_form = form;
    if ((!mono && p == NULL) || form != *font_form || first < 0 || last < first)
        return false;
    for (int64_t c = first; c <= last; c++)
    {
        int16_t w;
        int16_t h;
        if (!read16(f, &w) || !read16(f, &h) || w <= 0 || h <= 0)
            return false;
        int64_t bytes = mono ? (int64_t)((w + 7) / 8) * h : (int64_t)w * h * p->file_bytes;
        *left -= 4 + bytes;
        if (*left < 0 || !skip(f, bytes))
            return false;
    }
    return true;
}

// Only the current font form (kind 0) is taken; the obsolete fixed forms are not.
static bool font_whole(PACKFILE* f, int64_t size)
{
    int16_t kind;
    int16_t ranges;
    if (!read16(f, &kind) || !read16(f, &ranges))
        return false;
    int64_t left = size - 4;
    if (kind != 0 || ranges <= 0 || left < 0)
        return false;
    GlyphForm form = NO_FORM;
    for (int r = 0; r < ranges; r++)
        if (!font_range_whole(f, &left, &form))
            return false;
    return skip(f, left);
}

// Depth, width and height, as bitmaps and both kinds of sprite begin.
static const PixelFormat* picture_header(PACKFILE* f, int* w, int* h)
{
    int16_t bits;
    if (!read16(f, &bits) || !read_size16(f, w) || !read_size16(f, h) || *w == 0 || *h == 0)
        return NULL;
    return pixel_format(bits);
}

// Bitmaps and compiled sprites: w x h pixels, row after row.
static bool bitmap_whole(PACKFILE* f, int64_t size)
{
    int w;
    int h;
    const PixelFormat* p = picture_header(f, &w, &h);
    return p != NULL && 6 + (int64_t)w * h * p->file_bytes <= size && skip(f, size - 6);
}

// One line of an RLE sprite: counts, each a skip (negative) or a run of
// that many pixels, up to the line end. The loader copies it into memory
// without looking at its size, and draws it by the sprite's width.
static bool rle_line_whole(PACKFILE* f, const PixelFormat* p, int w, int64_t* left, int64_t* memory)
{
    int64_t x = 0;
    for (;;)
    {
        uint32_t raw;
        *left -= p->rle_bytes;
        *memory += p->rle_bytes;
        if (*left < 0 || !read_little(f, p->rle_bytes, &raw))
            return false;
        if (raw == p->rle_end)
            return x == w;
        int64_t count = p->rle_bytes == 1 ? (int8_t)raw : p->rle_bytes == 2 ? (int16_t)raw : (int32_t)raw;
        if (count < 0)
        {
            x -= count;
        }
        else
        {
            x += count;
            *left -= count * p->file_bytes;
            *memory += count * p->rle_bytes;
            if (*left < 0 || !skip(f, count * p->file_bytes))
                return false;
        }
    }
}

// The data size in the header is what the loader allocates: it must be what
// the lines fill.
static bool rle_sprite_whole(PACKFILE* f, int64_t size)
{
    int w;
    int h;
    const PixelFormat* p = picture_header(f, &w, &h);
    int32_t data;
    if (p == NULL || !read32(f, &data))
        return false;
    int64_t left = size - 10;
    int64_t memory = 0;
    for (int y = 0; y < h; y++)
        if (!rle_line_whole(f, p, w, &left, &memory))
            return false;
    return memory == data && skip(f, left);
}

// Beat divisions, then every track's length and bytes.
static bool midi_whole(PACKFILE* f, int64_t size)
{
    int16_t divisions;
    if (!read16(f, &divisions))
        return false;
    int64_t left = size - 2;
    for (int t = 0; t < MIDI_TRACKS; t++)
    {
        int32_t length;
        left -= 4;
        if (left < 0 || !read32(f, &length) || length < 0 || length > left || !skip(f, length))
            return false;
        left -= length;
    }
    return skip(f, left);
}

static bool objects_whole(PACKFILE* f, int32_t count, int depth);

static bool body_whole(PACKFILE* chunk, int32_t kind, int64_t size, int depth)
{
    if (kind == DAT_SAMPLE)
        return sample_whole(chunk, size);
    if (kind == DAT_FONT)
        return font_whole(chunk, size);
    if (kind == DAT_BITMAP || kind == DAT_C_SPRITE || kind == DAT_XC_SPRITE)
        return bitmap_whole(chunk, size);
    if (kind == DAT_RLE_SPRITE)
        return rle_sprite_whole(chunk, size);
    if (kind == DAT_MIDI)
        return midi_whole(chunk, size);
    if (kind == DAT_FILE)
    {
        int32_t count;
        return depth < MAX_NESTING && size >= 4 && read32(chunk, &count)
            && objects_whole(chunk, count, depth + 1);
    }
    // Palettes, patches and kinds the library has no loader for are kept as
    // their bytes.
    return skip(chunk, size);
}

// The properties in front of an object, then its kind.
static bool read_kind(PACKFILE* f, int32_t* kind)
{
    if (!read32(f, kind))
        return false;
    while (*kind == DAT_PROPERTY)
    {
        int32_t property;
        int32_t size;
        // A property of the terminator's kind would end the object's list early.
        if (!read32(f, &property) || property == DAT_END || !read32(f, &size) || size < 0
            || !skip(f, size))
            return false;
        if (!read32(f, kind))
            return false;
    }
    return *kind != DAT_END;
}

static bool objects_whole(PACKFILE* f, int32_t count, int depth)
{
    if (count < 0)
        return false;
    for (int32_t i = 0; i < count; i++)
    {
        int32_t kind;
        if (!read_kind(f, &kind))
            return false;
        // The chunk reader takes the two sizes; the unpacked one is the size
        // the object's loader is given, and a packed object says so by a
        // negative one, which the reader turns round.
        PACKFILE* chunk = pack_fopen_chunk(f, FALSE);
        if (chunk == NULL)
            return false;
        int64_t size = _packfile_datasize;
        bool packed = (chunk->normal.flags & PACKFILE_FLAG_PACK) != 0;
        bool whole = !packed && size >= 0 && body_whole(chunk, kind, size, depth);
        pack_fclose_chunk(chunk);
        if (!whole)
            return false;
    }
    return true;
}

// Packed data is refused: the library unpacks a damaged packed stream from
// memory it never filled, so what it reads need not be what this check read.
static bool unpacked(const char* path)
{
    PACKFILE* raw = pack_fopen(path, F_READ);
    if (raw == NULL)
        return false;
    int32_t magic;
    bool plain = read32(raw, &magic) && magic == F_NOPACK_MAGIC;
    pack_fclose(raw);
    return plain;
}

bool DatafileIsWhole(const char* path)
{
    if (!unpacked(path))
        return false;
    PACKFILE* f = pack_fopen(path, F_READ_PACKED);
    if (f == NULL)
        return false;
    int32_t magic;
    int32_t count;
    bool whole = read32(f, &magic) && magic == DAT_MAGIC && read32(f, &count)
        && objects_whole(f, count, 0);
    pack_fclose(f);
    return whole;
}

DATAFILE* LoadWholeDatafile(const char* const* paths, int count, DatafileFits fits)
{
    for (int i = 0; i < count; i++)
    {
        if (!exists(paths[i]))
            continue;
        DATAFILE* d = DatafileIsWhole(paths[i]) ? load_datafile(paths[i]) : NULL;
        if (d != NULL && (fits == NULL || fits(d)))
            return d;
        if (d != NULL)
            unload_datafile(d);
        show_message("Chybny soubor %s\n", paths[i]);
    }
    return NULL;
}
