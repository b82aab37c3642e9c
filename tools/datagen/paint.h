// Small drawing kit of the data generator: a floating-point RGBA canvas
// with anti-aliased shapes, value noise, a private random generator and
// writers for the file formats the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float r, g, b, a;  // 0..1, straight (not premultiplied) alpha
};

Colour rgb(int r, int g, int b, float a = 1.0f);
Colour mix(Colour p, Colour q, float t);
Colour shade(Colour c, float factor);  // multiplies the colour channels

// Deterministic generator of our own, so the data never depends on the C library's rand().
class Rng {
public:
    explicit Rng(uint32_t seed);
    uint32_t next();
    float unit();                      // 0 <= value < 1
    float range(float lo, float hi);
    int below(int n);                  // 0 <= value < n
private:
    uint64_t state;
};

// Smooth value noise, 0..1; the fractal sum adds octaves of halving weight.
float value_noise(float x, float y, uint32_t seed);
float fractal_noise(float x, float y, int octaves, uint32_t seed);

struct Vec {
    float x, y;
};

Vec rotated(Vec v, float angle);  // counter-clockwise on screen (y grows downwards)

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    Colour get(int x, int y) const;
    void set(int x, int y, Colour c);
    void blend(int x, int y, Colour c, float coverage);  // "over" with c.a * coverage
    void clear(Colour c);

    // Shapes: coordinates in pixels, a pixel's centre at (x + 0.5, y + 0.5).
    void circle(float cx, float cy, float radius, Colour c);
    void ring(float cx, float cy, float radius, float thickness, Colour c);
    void ellipse(float cx, float cy, float rx, float ry, float angle, Colour c);
    void capsule(float x1, float y1, float x2, float y2, float radius, Colour c);
    void box(float cx, float cy, float half_w, float half_h, float angle, Colour c, float corner = 0.0f);
    void polygon(const std::vector<Vec>& points, Colour c);
    // Radial glow: alpha falls from c.a at the centre to 0 at radius.
    void glow(float cx, float cy, float radius, Colour c, float power = 1.5f);

    void draw(const Canvas& other, int x, int y);  // "over" composite
    void tint(Colour c, float amount);              // mixes every opaque pixel toward c
    Canvas scaled_down(int factor) const;           // box filter

private:
    template <class Coverage>
    void fill_area(float x0, float y0, float x1, float y1, Colour c, Coverage cover);
    int w, h;
    std::vector<Colour> px;
};

// 8-bit intensity picture (light maps, smoke masks, glyphs), 0..255 a pixel.
struct Grey {
    int w, h;
    std::vector<uint8_t> v;
    Grey(int width, int height, uint8_t fill) : w(width), h(height), v(width * height, fill) {}
    uint8_t& at(int x, int y) { return v[y * w + x]; }
};

// Writers. Sprites: pixels less than half covered become the mask colour (255, 0, 255).
bool save_sprite_bmp(const std::string& path, const Canvas& c, bool transparent);
bool save_grey_bmp(const std::string& path, const Grey& g);          // 8-bit, palette index = level
bool save_grey_rgb_bmp(const std::string& path, const Grey& g);      // 24-bit grey, read by the blue channel
bool save_indexed_pcx(const std::string& path, int w, int h, const std::vector<uint8_t>& index,
                      const std::vector<Colour>& palette);
bool save_jpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb, int quality);
bool save_wav(const std::string& path, const std::vector<float>& samples, int rate);

float clampf(float v, float lo, float hi);
float smoothstep(float e0, float e1, float x);
