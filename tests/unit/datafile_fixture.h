#ifndef DATAFILE_FIXTURE_H
#define DATAFILE_FIXTURE_H

#include <stdint.h>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// One object of a datafile written by the tests: its kind, the bytes of its
// body and, when not empty, a NAME property in front of it.
struct DatObject
{
    int32_t kind;
    Bytes body;
    std::string name;
};

enum DatPacking { DAT_PLAIN, DAT_PACKED_FILE, DAT_PACKED_OBJECTS };

// A sample body claiming length samples of bits (negative: stereo), followed
// by data bytes of sample data (by default as many as it claims).
Bytes SampleBody(int bits = 8, int32_t length = 16, int data = -1);

// A font body of the current form: a range 'A'..'B' of depth (mono by
// default) whose glyphs claim w x h and hold the data of 5 x 3 pixels of that
// depth, and a range of one 4 x 2 glyph 'C' of second_depth. Each glyph's
// data is PixelByte(0), PixelByte(1) and on. The fields can be made to lie.
struct FontShape
{
    int kind = 0;
    int ranges = 2;
    int depth = 1;
    int32_t first = 'A';
    int32_t last = 'B';
    int w = 5;
    int h = 3;
    int second_depth = 1;
};
Bytes FontBody(const FontShape& shape = FontShape());

// Bytes of a w x h glyph in a font range of depth: bit-packed rows for the
// mono depths 1 and 255, else pixels as a picture of that depth stores them
// (0 stands for 8).
int GlyphBytes(int depth, int w, int h);

// A bitmap or compiled sprite body: depth bits, w x h, then data bytes of
// pixels (by default as many as w x h pixels of that depth take).
Bytes PictureBody(int bits = 8, int w = 5, int h = 3, int data = -1);

// Bytes of one pixel of a picture of bits in a datafile.
int PixelBytes(int bits);

// The byte at i of a picture's pixel data.
uint8_t PixelByte(int i);

// An RLE sprite body as the library writes it: lines_h lines of lines_w
// pixels, every pixel where x + y is a multiple of 3 skipped. The header
// claims bits, w x h and size bytes of data; left at -1, the lines' own.
struct RleShape
{
    int bits = 8;
    int w = -1;
    int h = -1;
    int lines_w = 5;
    int lines_h = 3;
    int size = -1;
};
Bytes RleBody(const RleShape& shape = RleShape());

// A MIDI body: 96 beat divisions, a first track claiming length bytes with
// data bytes there (by default as many), then tracks - 1 empty tracks.
Bytes MidiBody(int32_t length = 12, int data = -1, int tracks = 32);

// A nested datafile's body: count (by default the number of objects), then
// the objects with unpacked chunk headers.
Bytes NestedBody(const std::vector<DatObject>& objects, int32_t count = INT32_MIN);

void WriteDatafile(const char* path, const std::vector<DatObject>& objects,
                   DatPacking packing = DAT_PLAIN);

// Nine (shot) or three (menu) short samples; two fonts.
std::vector<DatObject> SampleObjects(int count);
std::vector<DatObject> FontObjects(int count);

Bytes ReadBytes(const char* path);
void WriteBytes(const char* path, const Bytes& bytes);

// A file cut to half its length; one with a byte turned so that its first
// object claims far more than the file holds.
void CutToHalf(const char* path);
void FlipFirstObjectSize(const char* path);

#endif
