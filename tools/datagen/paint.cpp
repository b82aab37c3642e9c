/*
 * Provides the generator's drawing kit: colour helpers, a splitmix64 generator, hashed value noise
 * and a Canvas of straight-alpha float pixels. Each shape passes a coverage function to fill_area,
 * which samples it at pixel centres inside a padded, clipped box and composites the result through
 * blend. Most shapes get a one-pixel anti-aliased edge from a signed distance via coverage_of,
 * while polygons count 4 × 4 sub-samples. The writers turn a Canvas, Grey or byte buffer into
 * 8-bit data for Allegro, libjpeg or a hand-built WAV header.
 */
#include "paint.h"

#include <allegro.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float smoothstep(float e0, float e1, float x)
{
    // Maps x to 0..1 between the edges, then applies 3t² − 2t³: edges 0 and 0.09 with x = 0.045
    // give t = 0.5 and a result of 0.5.
    float t = clampf((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Colour rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

Colour mix(Colour p, Colour q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Colour shade(Colour c, float f)
{
    // Clamping saturates brightening: r = 0.8 with f = 1.5 gives 1. Alpha is never scaled.
    return {clampf(c.r * f, 0, 1), clampf(c.g * f, 0, 1), clampf(c.b * f, 0, 1), c.a};
}

Rng::Rng(uint32_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

uint32_t Rng::next()
{
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (uint32_t)((z ^ (z >> 31)) >> 16);
}

// Uses only the low 24 bits; each multiple of 1/2^24 is exact in a float, so the result never
// reaches 1.
float Rng::unit() { return (next() & 0xFFFFFF) / 16777216.0f; }
float Rng::range(float lo, float hi) { return lo + (hi - lo) * unit(); }
int Rng::below(int n) { return (int)(next() % (uint32_t)n); }

static float lattice(int x, int y, uint32_t seed)
{
    // Hashes a grid point and seed to a repeatable value in 0..1 inclusive; negative coordinates
    // wrap through the unsigned cast.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0f;
}

float value_noise(float x, float y, uint32_t seed)
{
    // Uses floor, not a cast, so negative positions use the cell to their left: x = −0.3 gives ix
    // = −1 and fx = 0.7.
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    // Bilinear blend of the corners along x, then between the two edges by sy, using the
    // zero-slope fade so cell borders show no creases.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractal_noise(float x, float y, int octaves, uint32_t seed)
{
    // The weights 1, 0.5, 0.25 and so on are divided out by their total to stay in 0..1; five
    // octaves total 1.9375. Each octave gets its own seed, and the 2.03 step keeps successive
    // lattices from lining up.
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += value_noise(x, y, seed + i * 101) * weight;
        total += weight;
        weight *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return sum / total;
}

Vec rotated(Vec v, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns toward negative y: π/2 takes (1, 0) to (0, −1), which is upward on
    // screen.
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

Canvas::Canvas(int width, int height) : w(width), h(height), px(width * height, Colour{0, 0, 0, 0}) {}

Colour Canvas::get(int x, int y) const
{
    // Reads outside the canvas give transparent black, so draw and scaled_down may sample past the
    // edges.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {0, 0, 0, 0};
    return px[y * w + x];
}

void Canvas::set(int x, int y, Colour c)
{
    if (x >= 0 && y >= 0 && x < w && y < h)
        px[y * w + x] = c;
}

void Canvas::blend(int x, int y, Colour c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // Compositing is "over" on straight alpha: colours are weighted by their share of the result,
    // then divided by it. Half-opaque red over opaque blue gives out = 1, k = 0.5 and colour (0.5,
    // 0, 0.5).
    float a = clampf(c.a * coverage, 0, 1);
    if (a <= 0)
        return;
    Colour& d = px[y * w + x];
    float out = a + d.a * (1 - a);
    if (out <= 0)
        return;
    float k = d.a * (1 - a);
    d.r = (c.r * a + d.r * k) / out;
    d.g = (c.g * a + d.g * k) / out;
    d.b = (c.b * a + d.b * k) / out;
    d.a = out;
}

void Canvas::clear(Colour c) { std::fill(px.begin(), px.end(), c); }

template <class Coverage>
void Canvas::fill_area(float x0, float y0, float x1, float y1, Colour c, Coverage cover)
{
    // The box is widened one pixel for the anti-aliased fringe, then clipped; a shape wholly
    // off-canvas leaves an empty range and draws nothing. Coverage is sampled at each pixel
    // centre.
    int ix0 = std::max(0, (int)std::floor(x0) - 1), iy0 = std::max(0, (int)std::floor(y0) - 1);
    int ix1 = std::min(w - 1, (int)std::ceil(x1) + 1), iy1 = std::min(h - 1, (int)std::ceil(y1) + 1);
    for (int y = iy0; y <= iy1; y++)
        for (int x = ix0; x <= ix1; x++) {
            float k = cover(x + 0.5f, y + 0.5f);
            if (k > 0)
                blend(x, y, c, k);
        }
}

// Converts a signed distance (negative inside) to a one-pixel ramp: −0.5 gives 1, 0 gives 0.5 and
// +0.5 gives 0.
static float coverage_of(float signed_distance) { return clampf(0.5f - signed_distance, 0, 1); }

void Canvas::circle(float cx, float cy, float r, Colour c)
{
    fill_area(cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) {
        return coverage_of(std::hypot(x - cx, y - cy) - r);
    });
}

void Canvas::ring(float cx, float cy, float r, float t, Colour c)
{
    fill_area(cx - r - t, cy - r - t, cx + r + t, cy + r + t, c, [&](float x, float y) {
        // This is the distance to the radius-r circle less half the thickness: r = 70 and t = 2
        // give a band from 69 to 71.
        return coverage_of(std::fabs(std::hypot(x - cx, y - cy) - r) - t / 2);
    });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, float angle, Colour c)
{
    float m = std::max(rx, ry);
    fill_area(cx - m, cy - m, cx + m, cy + m, c, [&](float x, float y) {
        Vec p = rotated({x - cx, y - cy}, -angle);
        // k is 1 on the ellipse; near the centre the gradient vanishes, so full coverage is
        // returned instead of dividing.
        float k = std::hypot(p.x / rx, p.y / ry);
        if (k < 1e-4f)
            return 1.0f;
        float gx = p.x / (rx * rx), gy = p.y / (ry * ry);
        // The distance is estimated as (k − 1) / |∇k|; for rx = ry = r, k = d / r and g = 1 / r,
        // giving exactly d − r.
        float g = std::hypot(gx, gy) / k;
        return coverage_of((k - 1) / std::max(g, 1e-4f));
    });
}

void Canvas::capsule(float x1, float y1, float x2, float y2, float r, Colour c)
{
    float dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    fill_area(std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r, c,
              [&](float x, float y) {
                  // Projects the sample onto the segment, clamped to its ends; a zero-length
                  // segment gives t = 0, which makes a circle.
                  float t = len2 > 0 ? clampf(((x - x1) * dx + (y - y1) * dy) / len2, 0, 1) : 0;
                  return coverage_of(std::hypot(x - x1 - t * dx, y - y1 - t * dy) - r);
              });
}

void Canvas::box(float cx, float cy, float hw, float hh, float angle, Colour c, float corner)
{
    float m = std::hypot(hw, hh);
    fill_area(cx - m, cy - m, cx + m, cy + m, c, [&](float x, float y) {
        Vec p = rotated({x - cx, y - cy}, -angle);
        // Rounded box: shrink by corner, measure, then subtract corner. With hw = hh = 10, corner
        // 0 and point (12, 0), qx = 2, qy = −10 and the distance is 2.
        float qx = std::fabs(p.x) - hw + corner, qy = std::fabs(p.y) - hh + corner;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        float inside = std::min(std::max(qx, qy), 0.0f);
        return coverage_of(outside + inside - corner);
    });
}

void Canvas::polygon(const std::vector<Vec>& pts, Colour c)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec& p : pts) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        // Even-odd ray crossing; j trails i so the closing edge counts, and the straddle test
        // skips horizontal edges, so the denominator is never zero.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
    fill_area(x0, y0, x1, y1, c, [&](float x, float y) {
        int n = 0;
        // Takes 4 × 4 sub-samples at ±0.375 in quarter-pixel steps; coverage is the fraction that
        // falls inside.
        for (int sy = 0; sy < 4; sy++)
            for (int sx = 0; sx < 4; sx++)
                n += inside(x - 0.375f + sx * 0.25f, y - 0.375f + sy * 0.25f);
        return n / 16.0f;
    });
}

void Canvas::glow(float cx, float cy, float r, Colour c, float power)
{
    fill_area(cx - r, cy - r, cx + r, cy + r, c, [&](float x, float y) {
        float d = std::hypot(x - cx, y - cy) / r;
        return d >= 1 ? 0.0f : std::pow(1 - d, power);
    });
}

void Canvas::draw(const Canvas& o, int x, int y)
{
    for (int j = 0; j < o.h; j++)
        for (int i = 0; i < o.w; i++) {
            Colour c = o.get(i, j);
            blend(x + i, y + j, c, 1.0f);
        }
}

void Canvas::tint(Colour c, float amount)
{
    for (Colour& p : px) {
        float a = p.a;
        // Every pixel's colour is mixed, transparent ones too; restoring alpha keeps coverage
        // unchanged.
        p = mix(p, c, amount);
        p.a = a;
    }
}

Canvas Canvas::scaled_down(int f) const
{
    // The size truncates: w = 41 and f = 2 give 20, dropping the last column.
    Canvas out(w / f, h / f);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < f; j++)
                for (int i = 0; i < f; i++) {
                    Colour c = get(x * f + i, y * f + j);
                    // Alpha-weighted colour keeps transparent samples from darkening edges; alpha
                    // is the plain mean, so two opaque red and two empty samples give red at 0.5.
                    r += c.r * c.a; g += c.g * c.a; b += c.b * c.a; a += c.a;
                }
            out.px[y * out.w + x] = a > 0 ? Colour{r / a, g / a, b / a, a / (f * f)} : Colour{0, 0, 0, 0};
        }
    return out;
}

static int to_byte(float v) { return (int)std::lround(clampf(v, 0, 1) * 255.0f); }

static bool save_allegro(const std::string& path, BITMAP* bmp, const PALETTE pal)
{
    // save_bitmap returns 0 on success; the bitmap is destroyed either way, so callers hand it
    // over.
    int ok = save_bitmap(path.c_str(), bmp, pal) == 0;
    destroy_bitmap(bmp);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool save_sprite_bmp(const std::string& path, const Canvas& c, bool transparent)
{
    BITMAP* bmp = create_bitmap_ex(24, c.width(), c.height());
    for (int y = 0; y < c.height(); y++)
        for (int x = 0; x < c.width(); x++) {
            Colour p = c.get(x, y);
            int r = to_byte(p.r), g = to_byte(p.g), b = to_byte(p.b);
            // Order matters: mostly transparent pixels become the mask, a visible pixel equal to
            // the mask is nudged off it, and only without a mask are partial pixels premultiplied
            // onto black, so white at 0.5 gives (128, 128, 128).
            if (transparent && p.a < 0.5f) {
                r = 255; g = 0; b = 255;
            } else if (r == 255 && g == 0 && b == 255) {
                r = 254;  // the mask colour is never a visible colour
            } else if (!transparent && p.a < 1.0f) {
                r = to_byte(p.r * p.a); g = to_byte(p.g * p.a); b = to_byte(p.b * p.a);
            }
            putpixel(bmp, x, y, makecol24(r, g, b));
        }
    PALETTE pal;
    std::memset(pal, 0, sizeof(PALETTE));
    return save_allegro(path, bmp, pal);
}

static void grey_palette(PALETTE pal)
{
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = i >> 2;
}

bool save_grey_bmp(const std::string& path, const Grey& g)
{
    BITMAP* bmp = create_bitmap_ex(8, g.w, g.h);
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            bmp->line[y][x] = g.v[y * g.w + x];
    PALETTE pal;
    grey_palette(pal);
    return save_allegro(path, bmp, pal);
}

bool save_grey_rgb_bmp(const std::string& path, const Grey& g)
{
    BITMAP* bmp = create_bitmap_ex(24, g.w, g.h);
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) {
            int v = g.v[y * g.w + x];
            putpixel(bmp, x, y, makecol24(v, v, v));
        }
    PALETTE pal;
    grey_palette(pal);
    return save_allegro(path, bmp, pal);
}

bool save_indexed_pcx(const std::string& path, int w, int h, const std::vector<uint8_t>& index,
                      const std::vector<Colour>& palette)
{
    BITMAP* bmp = create_bitmap_ex(8, w, h);
    for (int y = 0; y < h; y++)
        std::memcpy(bmp->line[y], &index[(size_t)y * w], w);
    PALETTE pal;
    std::memset(pal, 0, sizeof(PALETTE));
    for (size_t i = 0; i < palette.size() && i < 256; i++) {
        pal[i].r = to_byte(palette[i].r) >> 2;
        pal[i].g = to_byte(palette[i].g) >> 2;
        pal[i].b = to_byte(palette[i].b) >> 2;
    }
    return save_allegro(path, bmp, pal);
}

bool save_jpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& rgbdata, int quality)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // in_color_space must be set before jpeg_set_defaults, which reads it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)&rgbdata[(size_t)cinfo.next_scanline * w * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    return true;
}

static void put32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

static void put16(FILE* f, uint16_t v)
{
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

bool save_wav(const std::string& path, const std::vector<float>& s, int rate)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    // The RIFF size counts everything after its 8-byte header: 1000 samples give 2000 data bytes
    // and a size of 2036.
    uint32_t bytes = (uint32_t)s.size() * 2;
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);          // PCM
    put16(f, 1);          // mono
    put32(f, rate);
    put32(f, rate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (float v : s)
        put16(f, (uint16_t)(int16_t)std::lround(clampf(v, -1, 1) * 32767.0f));
    std::fclose(f);
    return true;
}
