/*
 * Builds the byte bodies of datafile objects (samples, fonts, bitmaps, RLE sprites, MIDI, nested
 * files) and writes them into datafiles through Allegro's packfile calls, so tests can feed the
 * loader well-formed or deliberately mismatched input. Every multi-byte header field goes out
 * big-endian through put16 and put32. Body builders take negative sizes or counts as "derive from
 * the shape", so a test overrides only the field it wants wrong. The file helpers then read,
 * truncate or patch a written file.
 */
#include "datafile_fixture.h"

#include <allegro.h>
#include <stdio.h>

static void put16(Bytes& out, int v)
{
    out.push_back((v >> 8) & 0xFF);
    out.push_back(v & 0xFF);
}

static void put32(Bytes& out, int32_t v)
{
    // Casting to unsigned keeps the two's-complement bytes of negative values, so -1 becomes FF FF
    // FF FF.
    uint32_t u = (uint32_t)v;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((u >> shift) & 0xFF);
}

Bytes SampleBody(int bits, int32_t length, int data)
{
    Bytes out;
    put16(out, bits);
    put16(out, 11025);
    put32(out, length);
    if (data < 0)
        data = length * (bits < 0 ? 2 : 1) * (bits == 16 || bits == -16 ? 2 : 1);
    for (int i = 0; i < data; i++)
        out.push_back(i % 8 < 4 ? 200 : 56);
    return out;
}

static void put_glyph(Bytes& out, int w, int h, int bytes)
{
    put16(out, w);
    put16(out, h);
    for (int i = 0; i < bytes; i++)
        out.push_back(PixelByte(i));
}

Bytes FontBody(const FontShape& s)
{
    const FontShape plain;
    Bytes out;
    put16(out, s.kind);
    put16(out, s.ranges);
    out.push_back(s.depth);
    put32(out, s.first);
    put32(out, s.last);
    // The glyph count and data size come from the default shape, while each glyph header carries
    // s.w and s.h, so a test can make the headers disagree with the data that follows.
    for (int c = plain.first; c <= plain.last; c++)
        put_glyph(out, s.w, s.h, GlyphBytes(s.depth, plain.w, plain.h));
    out.push_back(s.second_depth);
    // A second range of one glyph, 'C' to 'C', 4x2 pixels at second_depth.
    put32(out, 'C');
    put32(out, 'C');
    put_glyph(out, 4, 2, GlyphBytes(s.second_depth, 4, 2));
    return out;
}

int GlyphBytes(int depth, int w, int h)
{
    // Depth 1 and 255 pad each row to whole bytes: a 4x2 glyph takes (4+7)/8*2 = 2 bytes.
    if (depth == 1 || depth == 255)
        return (w + 7) / 8 * h;
    return w * h * PixelBytes(depth);
}

int PixelBytes(int bits)
{
    switch (bits) {
        case 15: case 16: return 2;
        case 24: case 32: return 3;
        case -32: return 4;
        default: return 1;
    }
}

uint8_t PixelByte(int i)
{
    // A repeatable byte pattern that wraps modulo 256, e.g. i = 7 gives 270 - 256 = 14.
    return (uint8_t)(i * 37 + 11);
}

Bytes PictureBody(int bits, int w, int h, int data)
{
    Bytes out;
    put16(out, bits);
    put16(out, w);
    put16(out, h);
    if (data < 0)
        data = w * h * PixelBytes(bits);
    for (int i = 0; i < data; i++)
        out.push_back(PixelByte(i));
    return out;
}

static void put_little(Bytes& out, int n, uint32_t v)
{
    for (int i = 0; i < n; i++)
        out.push_back((v >> (8 * i)) & 0xFF);
}

// One count of an RLE line, and the bytes it fills in the loader's memory.
static void put_rle_count(Bytes& out, int64_t& memory, int count_bytes, int count)
{
    put_little(out, count_bytes, (uint32_t)count);
    memory += count_bytes;
}

Bytes RleBody(const RleShape& s)
{
    // The count width doubles as the per-pixel size that memory accumulates.
    int count_bytes = s.bits == 8 ? 1 : s.bits == 15 || s.bits == 16 ? 2 : 4;
    uint32_t line_end = s.bits == 8 ? 0 : count_bytes == 2 ? 0xF81F : 0x00FF00FF;
    Bytes lines;
    int64_t memory = 0;
    int pixel = 0;
    for (int y = 0; y < s.lines_h; y++)
    {
        int x = 0;
        while (x < s.lines_w)
        {
            bool skipped = (x + y) % 3 == 0;
            int run = 0;
            while (x + run < s.lines_w && ((x + run + y) % 3 == 0) == skipped && run < 127)
                run++;
            put_rle_count(lines, memory, count_bytes, skipped ? -run : run);
            if (!skipped)
            {
                for (int i = 0; i < run * PixelBytes(s.bits); i++)
                    lines.push_back(PixelByte(pixel++));
                // Drawn pixels take count_bytes each in memory but PixelBytes(bits) each in the
                // file. The 8-bit example line above sums to 4 counts plus 2 pixels, so 6.
                memory += (int64_t)run * count_bytes;
            }
            x += run;
        }
        put_rle_count(lines, memory, count_bytes, (int)line_end);
    }
    Bytes out;
    put16(out, s.bits);
    put16(out, s.w < 0 ? s.lines_w : s.w);
    put16(out, s.h < 0 ? s.lines_h : s.h);
    // A negative s.w, s.h or s.size takes the measured value. Anything else is written verbatim,
    // even if it disagrees with the lines.
    put32(out, (int32_t)(s.size < 0 ? memory : s.size));
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

Bytes MidiBody(int32_t length, int data, int tracks)
{
    Bytes out;
    put16(out, 96);
    for (int t = 0; t < tracks; t++)
    {
        // Only track 0 carries a length and data; later tracks are empty.
        put32(out, t == 0 ? length : 0);
        int bytes = t > 0 ? 0 : data < 0 ? length : data;
        for (int i = 0; i < bytes; i++)
            out.push_back(i % 3 ? 0x40 : 0x90);
    }
    return out;
}

static void put_object(Bytes& out, const DatObject& o)
{
    put32(out, o.kind);
    // The packed and unpacked sizes are written equal, meaning the body is stored unpacked.
    put32(out, (int32_t)o.body.size());
    put32(out, (int32_t)o.body.size());
    out.insert(out.end(), o.body.begin(), o.body.end());
}

Bytes NestedBody(const std::vector<DatObject>& objects, int32_t count)
{
    Bytes out;
    // INT32_MIN marks "use the real count", so any other value, zero or negative included, is
    // written verbatim.
    put32(out, count == INT32_MIN ? (int32_t)objects.size() : count);
    for (const DatObject& o : objects)
        put_object(out, o);
    return out;
}

void WriteDatafile(const char* path, const std::vector<DatObject>& objects, DatPacking packing)
{
    // If the open fails, the function returns without writing, so callers see no file rather than
    // an error.
    PACKFILE* f = pack_fopen(path, packing == DAT_PACKED_FILE ? F_WRITE_PACKED : F_WRITE_NOPACK);
    if (f == NULL)
        return;
    pack_mputl(DAT_MAGIC, f);
    pack_mputl((long)objects.size(), f);
    for (const DatObject& o : objects)
    {
        // A name becomes a name property written before the object's kind.
        if (!o.name.empty())
        {
            pack_mputl(DAT_PROPERTY, f);
            pack_mputl(DAT_NAME, f);
            pack_mputl((long)o.name.size(), f);
            pack_fwrite(o.name.data(), (long)o.name.size(), f);
        }
        pack_mputl(o.kind, f);
        PACKFILE* chunk = pack_fopen_chunk(f, packing == DAT_PACKED_OBJECTS);
        if (!o.body.empty())
            pack_fwrite(o.body.data(), (long)o.body.size(), chunk);
        // pack_fclose_chunk returns the parent packfile, which must replace f before the next
        // object or the final close.
        f = pack_fclose_chunk(chunk);
    }
    pack_fclose(f);
}

std::vector<DatObject> SampleObjects(int count)
{
    std::vector<DatObject> objects;
    for (int i = 0; i < count; i++)
        objects.push_back({ DAT_SAMPLE, SampleBody(8, 16 + i), "S" + std::to_string(i) });
    return objects;
}

std::vector<DatObject> FontObjects(int count)
{
    std::vector<DatObject> objects;
    for (int i = 0; i < count; i++)
        objects.push_back({ DAT_FONT, FontBody(), "F" + std::to_string(i) });
    return objects;
}

Bytes ReadBytes(const char* path)
{
    Bytes out;
    FILE* f = fopen(path, "rb");
    if (f == NULL)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        out.push_back((uint8_t)c);
    fclose(f);
    return out;
}

void WriteBytes(const char* path, const Bytes& bytes)
{
    FILE* f = fopen(path, "wb");
    if (f == NULL)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void CutToHalf(const char* path)
{
    Bytes b = ReadBytes(path);
    // Odd sizes round down, so 7 bytes become 3.
    b.resize(b.size() / 2);
    WriteBytes(path, b);
}

// The first object's property is skipped by its stored size; the object's
// unpacked size follows its kind and packed size.
void FlipFirstObjectSize(const char* path)
{
    Bytes b = ReadBytes(path);
    size_t at = 12;
    // The first object starts after twelve header bytes. Its property, if present, takes 12 bytes
    // plus the name size stored at bytes 20 to 23, so "S0" moves at to 26.
    if (b.size() >= 24 && b[12] == 'p' && b[13] == 'r' && b[14] == 'o' && b[15] == 'p')
        at += 12 + ((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]);
    // Kind and packed size take 8 bytes, so at + 9 is the second byte of the big-endian unpacked
    // size. XOR 0x7F there changes the size by a multiple of 65536.
    at += 9;
    if (at < b.size())
        b[at] ^= 0x7F;
    WriteBytes(path, b);
}
