// The maps: a ground picture, a terrain mask of the five pure colours and
// the geometry that makes both agree, for four places of different character.
#include "datagen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Mask colours, as palette indices of the PCX.
enum Class { SOLID, WALL, LOW, OPEN, WATER };  // black, red, green, white, blue
// Height of the strip at the foot of the map that scatter keeps objects out of. border_line lays
// its sandbags 10 rows into it, and the town grid and the side rows of trees stop at its top edge.
const int border_rows = 95;

// Ground materials: flat textures under everything else.
enum Ground { GRASS, DIRT, SHALLOW, DEEP, ASPHALT, PAVEMENT, SNOW, TRACK, ICY_WATER, SLUSH, SAND, FLOOR, GROUNDS };

// Columns: mask class, two colours mixed by large-scale noise, noise scale in pixels, fine grain strength.
struct GroundLook {
    // Class that paint_ground writes into the mask for every pixel of this material, so the water
    // classes come from here rather than from solid_shape.
    int mask;
    // Ends of the colour range that paint_ground mixes by the fractal noise value.
    Colour dark, light;
    // Pixel coordinates are divided by scale before the noise is sampled, so 120 for SAND gives
    // broader patches than 30 for PAVEMENT. grain scales the per-pixel noise in the last shade
    // step.
    float scale, grain;
};
// Indexed by Ground values, so the rows must stay in the enum's order.
const GroundLook grounds[GROUNDS] = {
    {OPEN, rgb(58, 104, 40), rgb(104, 146, 58), 90, 0.16f},     // GRASS
    {OPEN, rgb(112, 88, 58), rgb(150, 124, 86), 40, 0.14f},     // DIRT
    {WATER, rgb(52, 110, 130), rgb(86, 150, 164), 60, 0.05f},   // SHALLOW: soldiers wade
    {LOW, rgb(22, 56, 96), rgb(36, 84, 126), 80, 0.04f},        // DEEP: no wading, shots fly over
    {OPEN, rgb(58, 60, 64), rgb(80, 82, 86), 50, 0.10f},        // ASPHALT
    {OPEN, rgb(140, 136, 126), rgb(170, 166, 154), 30, 0.07f},  // PAVEMENT
    {OPEN, rgb(210, 218, 232), rgb(244, 248, 252), 70, 0.04f},  // SNOW
    {OPEN, rgb(170, 176, 186), rgb(200, 206, 214), 30, 0.06f},  // TRACK: trodden snow
    {LOW, rgb(40, 70, 100), rgb(70, 104, 130), 60, 0.04f},      // ICY_WATER
    {WATER, rgb(150, 182, 200), rgb(190, 214, 226), 40, 0.05f}, // SLUSH: thin ice and meltwater
    {OPEN, rgb(196, 164, 110), rgb(230, 204, 150), 120, 0.08f}, // SAND
    {OPEN, rgb(150, 132, 104), rgb(182, 164, 132), 40, 0.08f},  // FLOOR: old paving stones
};

// Working state of one map: three byte layers of w*h pixels addressed through at(), the picture
// being painted, and one random stream that every helper taking the map draws from.
struct Map {
    int w, h;
    // ground holds Ground values, mask holds Class values that become PCX palette indices, and
    // height is read by paint_shadows and clear_of_solid. They start as GRASS, OPEN and 0.
    std::vector<uint8_t> ground, mask, height;
    Canvas pic;
    Rng rng;
    // The parameter is named height_ because the member height is the per-pixel layer.
    Map(int width, int height_, uint32_t seed)
        : w(width), h(height_), ground((size_t)width * height_, GRASS), mask((size_t)width * height_, OPEN),
          height((size_t)width * height_, 0), pic(width, height_), rng(seed)
    {
    }
    // Row-major index with no bounds check, so callers keep x in [0, w) and y in [0, h).
    size_t at(int x, int y) const { return (size_t)y * w + x; }
};

typedef std::function<bool(float, float)> Inside;

// Visits the pixels of a box whose centres lie inside a shape.
void stamp(Map& m, float x0, float y0, float x1, float y1, const Inside& inside, const std::function<void(size_t)>& f)
{
    // The box is widened by one pixel on each side, then clamped to the map, so shapes running off
    // an edge are clipped there. For x0 = -5 the start column is max(0, -6) = 0.
    int ix0 = std::max(0, (int)x0 - 1), iy0 = std::max(0, (int)y0 - 1);
    int ix1 = std::min(m.w - 1, (int)x1 + 1), iy1 = std::min(m.h - 1, (int)y1 + 1);
    // Both ends are inclusive. The predicate, not the box, decides which pixels f receives, so a
    // generous box only costs time.
    for (int y = iy0; y <= iy1; y++)
        for (int x = ix0; x <= ix1; x++)
            if (inside(x + 0.5f, y + 0.5f))
                f(m.at(x, y));
}

Inside in_circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside in_capsule(float x1, float y1, float x2, float y2, float r)
{
    return [=](float x, float y) {
        float dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
        // t is the point's projection on the segment, clamped to [0, 1] so that points past either
        // end measure to that endpoint. A zero-length segment keeps t at 0 and acts as a circle.
        float t = len2 > 0 ? clampf(((x - x1) * dx + (y - y1) * dy) / len2, 0, 1) : 0;
        // For the segment (0,0) to (10,0) and the point (15,3), t clamps from 1.5 to 1, the offset
        // is (5,3), and 34 is compared with r*r.
        float ex = x - x1 - t * dx, ey = y - y1 - t * dy;
        return ex * ex + ey * ey <= r * r;
    };
}

Inside in_rect(float x0, float y0, float x1, float y1)
{
    // Half-open box: in_rect(0, 0, 10, 10) holds the centres 0.5 to 9.5, exactly ten columns and
    // ten rows.
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// A round patch with a ragged edge.
Inside in_blob(float cx, float cy, float r, uint32_t seed)
{
    return [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy);
        float a = std::atan2(y - cy, x - cx);
        // The noise is sampled at the cosine and sine of the angle, so the radius stays continuous
        // where atan2 jumps from pi to -pi and the edge closes without a seam.
        float wobble = value_noise(std::cos(a) * 2.5f + 10, std::sin(a) * 2.5f + 10, seed) - 0.5f;
        // The wobble is value_noise less 0.5, and it stretches or shrinks the radius by 0.35 times
        // that amount.
        return d <= r * (1 + 0.35f * wobble);
    };
}

void ground_shape(Map& m, float x0, float y0, float x1, float y1, const Inside& in, int g)
{
    // Changes only the material. Mask and picture follow when paint_ground runs, so ground shapes
    // must come before it.
    stamp(m, x0, y0, x1, y1, in, [&](size_t i) { m.ground[i] = (uint8_t)g; });
}

// Solid things: the mask class and a height for the shadows.
void solid_shape(Map& m, float x0, float y0, float x1, float y1, const Inside& in, int cls, int height)
{
    stamp(m, x0, y0, x1, y1, in, [&](size_t i) {
        m.mask[i] = (uint8_t)cls;
        // The mask takes the class of the latest shape, but the height keeps the larger value. A
        // low object stamped over a tall one (10 over 60) leaves 60 for the shadows and the
        // clearance tests.
        m.height[i] = (uint8_t)std::max<int>(m.height[i], height);
    });
}

void ground_capsule(Map& m, float x1, float y1, float x2, float y2, float r, int g)
{
    // The box is the segment's bounds padded by the radius, which holds every pixel the capsule
    // can reach.
    ground_shape(m, std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r,
                 in_capsule(x1, y1, x2, y2, r), g);
}

void ground_blob(Map& m, float cx, float cy, float r, int g)
{
    // Each blob draws a fresh seed from m.rng, so two blobs at the same centre, such as shallows
    // around a deep pool, get different edges.
    ground_shape(m, cx - r * 1.4f, cy - r * 1.4f, cx + r * 1.4f, cy + r * 1.4f, in_blob(cx, cy, r, m.rng.next()), g);
}

void ground_rect(Map& m, float x0, float y0, float x1, float y1, int g) { ground_shape(m, x0, y0, x1, y1, in_rect(x0, y0, x1, y1), g); }

// A winding band (river, road, track) through a list of points.
void ground_path(Map& m, const std::vector<Vec>& pts, float r, int g)
{
    // Consecutive capsules share endpoints, so the joints are rounded. A list with fewer than two
    // points draws nothing.
    for (size_t i = 0; i + 1 < pts.size(); i++)
        ground_capsule(m, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, r, g);
}

// Returns steps + 1 points from from to to, shifted sideways by a wave. steps must be positive and
// the two ends distinct, since both are divisors.
std::vector<Vec> meander(Rng& r, Vec from, Vec to, int steps, float swing)
{
    std::vector<Vec> pts;
    float phase = r.range(0, 6.28f);
    // (nx, ny) is the line's direction turned a quarter turn and scaled to unit length, so the
    // offset is in pixels.
    float nx = -(to.y - from.y), ny = to.x - from.x, len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    for (int i = 0; i <= steps; i++) {
        float t = (float)i / steps;
        // Two sines weighted 0.7 and 0.3 keep the offset within swing. The ends are offset too,
        // since the sines are not zero at t = 0 or 1.
        float off = swing * (std::sin(t * 7.0f + phase) * 0.7f + std::sin(t * 17.0f + phase * 2) * 0.3f);
        pts.push_back({from.x + (to.x - from.x) * t + nx * off, from.y + (to.y - from.y) * t + ny * off});
    }
    return pts;
}

// The base pass: every pixel gets the texture of its ground material.
void paint_ground(Map& m, uint32_t seed)
{
    // Must run after all ground shapes and before any object, because it rewrites every pixel of
    // the picture and the mask from the material alone.
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int g = m.ground[m.at(x, y)];
            const GroundLook& look = grounds[g];
            // Each material offsets the seed by 17 times its index, so neighbouring materials do
            // not share one pattern.
            float n = fractal_noise(x / look.scale, y / look.scale, 4, seed + g * 17);
            float grain = value_noise(x * 0.7f, y * 0.7f, seed + 5) - 0.5f;
            Colour c = mix(look.dark, look.light, n);
            switch (g) {
            case SHALLOW:
            case DEEP:
            case ICY_WATER: {
                float wave = std::sin(x * 0.09f + y * 0.05f + n * 9.0f);
                // The highlight appears only where the wave exceeds 0.85, at up to 35 percent,
                // giving thin crests.
                c = mix(c, rgb(200, 230, 240), smoothstep(0.85f, 1.0f, wave) * 0.35f);
                break;
            }
            case PAVEMENT:
                if (x % 20 == 0 || y % 20 == 0)
                    c = shade(c, 0.82f);
                break;
            case FLOOR:
                // Rows are 28 pixels high and every other row shifts its joints by 14, so the
                // stones are staggered. For y = 30 the row index is 1 and the joints fall at x =
                // 14, 42, 70.
                if ((x + (y / 28 % 2) * 14) % 28 == 0 || y % 28 == 0)
                    c = shade(c, 0.72f);
                break;
            case SAND: {
                float ripple = std::sin(x * 0.045f + y * 0.02f + n * 14.0f);
                c = shade(c, 1 + ripple * 0.05f);
                break;
            }
            case GRASS:
                // Blends in up to 30 percent of a lighter green where a finer noise passes 0.72.
                c = mix(c, rgb(140, 170, 70), smoothstep(0.72f, 0.8f, value_noise(x / 9.0f, y / 9.0f, seed + 9)) * 0.3f);
                break;
            case ASPHALT:
                break;
            default:
                break;
            }
            // The per-pixel grain is scaled by twice the material's grain, so GRASS at 0.16 varies
            // more than SNOW at 0.04.
            m.pic.set(x, y, shade(c, 1 + grain * look.grain * 2));
            // Rewrites the mask from the material and drops any solid stamped earlier, which is
            // why objects must come after this pass.
            m.mask[m.at(x, y)] = (uint8_t)look.mask;
        }
}

// Shore lines: a darker rim where water meets land, so the banks read clearly.
void paint_shores(Map& m)
{
    // Starts and ends two pixels in, so the neighbour samples at plus or minus 2 stay inside the
    // map.
    for (int y = 2; y < m.h - 2; y++)
        for (int x = 2; x < m.w - 2; x++) {
            int g = m.ground[m.at(x, y)];
            // The same four materials count as water here and in clear_of_solid.
            bool water = g == SHALLOW || g == DEEP || g == ICY_WATER || g == SLUSH;
            if (!water)
                continue;
            int land = 0;
            // Samples a 3 by 3 pattern two pixels apart. The centre is water and never counts, so
            // any land among the other eight draws the rim.
            for (int k = -2; k <= 2; k += 2)
                for (int j = -2; j <= 2; j += 2) {
                    int o = m.ground[m.at(x + j, y + k)];
                    land += !(o == SHALLOW || o == DEEP || o == ICY_WATER || o == SLUSH);
                }
            if (land)
                m.pic.set(x, y, mix(m.pic.get(x, y), rgb(70, 64, 44), 0.45f));
        }
}

// Objects: each draws itself on the picture and stamps the mask and heights.
void tree(Map& m, float cx, float cy, float r, Colour leaf)
{
    // Only 80 percent of the canopy radius blocks movement, so the drawn leaves overhang the wall
    // in the mask. Height 22 sets the shadow length.
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r * 0.8f), WALL, 22);
    m.pic.circle(cx, cy, r, shade(leaf, 0.45f));
    for (int i = 0; i < 7; i++) {
        // Seven lobes spaced 0.9 radians apart, about one full turn, each jittered in angle,
        // distance, size and shade.
        float a = i * 0.9f + m.rng.range(0, 0.5f), d = r * m.rng.range(0.25f, 0.5f);
        m.pic.circle(cx + std::cos(a) * d, cy + std::sin(a) * d, r * m.rng.range(0.45f, 0.6f), shade(leaf, m.rng.range(0.75f, 1.0f)));
    }
    m.pic.circle(cx - r * 0.25f, cy - r * 0.25f, r * 0.4f, shade(leaf, 1.25f));
}

void pine(Map& m, float cx, float cy, float r)
{
    // Three star layers, each 28 percent smaller than the last, alternate 18 points between full
    // and 0.6 radius at 0.349-radian steps, about one full turn.
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r * 0.75f), WALL, 24);
    for (int layer = 0; layer < 3; layer++) {
        float rr = r * (1.0f - layer * 0.28f);
        std::vector<Vec> star;
        for (int i = 0; i < 18; i++) {
            float a = i * 0.349f + layer * 0.2f;
            float d = i % 2 ? rr * 0.6f : rr;
            star.push_back({cx + std::cos(a) * d, cy + std::sin(a) * d});
        }
        m.pic.polygon(star, mix(rgb(30, 64, 44), rgb(60, 100, 70), layer * 0.4f));
    }
    for (int i = 0; i < 6; i++)
        m.pic.circle(cx + m.rng.range(-r, r) * 0.6f, cy + m.rng.range(-r, r) * 0.6f, r * 0.18f, rgb(240, 246, 250));
}

void palm(Map& m, float cx, float cy, float r)
{
    // Only the trunk, 35 percent of the radius, blocks. The fronds are drawn over walkable ground.
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r * 0.35f), WALL, 26);
    for (int i = 0; i < 8; i++) {
        float a = i * 0.785f + m.rng.range(-0.2f, 0.2f);
        m.pic.capsule(cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.14f, rgb(50, 90, 30));
        m.pic.capsule(cx, cy, cx + std::cos(a) * r * 0.9f, cy + std::sin(a) * r * 0.9f, r * 0.07f, rgb(96, 140, 50));
    }
    m.pic.circle(cx, cy, r * 0.2f, rgb(110, 80, 40));
}

void rock(Map& m, float cx, float cy, float r, Colour base)
{
    // Rocks are SOLID with height 30. The outline has nine corners 0.698 radians apart, each at a
    // random 0.92 to 1.08 of r.
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r * 0.92f), SOLID, 30);
    std::vector<Vec> pts;
    for (int i = 0; i < 9; i++) {
        float a = i * 0.698f, d = r * m.rng.range(0.92f, 1.08f);
        pts.push_back({cx + std::cos(a) * d, cy + std::sin(a) * d});
    }
    m.pic.polygon(pts, shade(base, 0.6f));
    for (Vec& p : pts)
        p = {cx + (p.x - cx) * 0.78f - r * 0.1f, cy + (p.y - cy) * 0.78f - r * 0.1f};
    m.pic.polygon(pts, base);
    m.pic.circle(cx - r * 0.35f, cy - r * 0.35f, r * 0.25f, shade(base, 1.25f));
}

void hedge(Map& m, float x1, float y1, float x2, float y2, float r, Colour leaf)
{
    // Hedges are LOW with height 10, the lowest of the standing objects after rubble.
    solid_shape(m, std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r,
                in_capsule(x1, y1, x2, y2, r), LOW, 10);
    m.pic.capsule(x1, y1, x2, y2, r, shade(leaf, 0.55f));
    float len = std::hypot(x2 - x1, y2 - y1);
    // Leaf clumps are placed every 0.7 r along the length, each with a small highlight to the
    // upper left.
    for (float t = 0; t <= len; t += r * 0.7f) {
        float x = x1 + (x2 - x1) * t / len, y = y1 + (y2 - y1) * t / len;
        m.pic.circle(x + m.rng.range(-2, 2), y + m.rng.range(-2, 2), r * m.rng.range(0.6f, 0.85f), shade(leaf, m.rng.range(0.8f, 1.1f)));
        m.pic.circle(x - r * 0.3f, y - r * 0.3f, r * 0.25f, shade(leaf, 1.3f));
    }
}

void crate(Map& m, float cx, float cy, float half)
{
    // Crates are LOW with height 12.
    solid_shape(m, cx - half, cy - half, cx + half, cy + half, in_rect(cx - half, cy - half, cx + half, cy + half), LOW, 12);
    m.pic.box(cx, cy, half, half, 0, rgb(80, 56, 30));
    m.pic.box(cx, cy, half - 2, half - 2, 0, rgb(160, 118, 66));
    // Plank lines run every 6 pixels between the inner edges, then a brace is drawn corner to
    // corner.
    for (float d = -half + 5; d < half - 2; d += 6)
        m.pic.box(cx, cy + d, half - 2, 0.6f, 0, rgb(118, 84, 44));
    m.pic.capsule(cx - half + 3, cy - half + 3, cx + half - 3, cy + half - 3, 1.6f, rgb(118, 84, 44));
}

void barrel(Map& m, float cx, float cy, float r, Colour paint)
{
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r), LOW, 12);
    m.pic.circle(cx, cy, r, shade(paint, 0.5f));
    m.pic.circle(cx, cy, r - 1.5f, paint);
    m.pic.ring(cx, cy, r * 0.6f, 1.2f, shade(paint, 0.7f));
    m.pic.circle(cx - r * 0.3f, cy - r * 0.3f, r * 0.2f, shade(paint, 1.4f));
}

void car(Map& m, float cx, float cy, bool upright, Colour paint)
{
    // upright swaps the half sizes, giving a 26 by 52 footprint along a vertical street or 52 by
    // 26 along a horizontal one.
    float hw = upright ? 13 : 26, hh = upright ? 26 : 13;
    solid_shape(m, cx - hw, cy - hh, cx + hw, cy + hh, in_rect(cx - hw, cy - hh, cx + hw, cy + hh), LOW, 14);
    m.pic.box(cx, cy, hw, hh, 0, rgb(20, 20, 22), 6);
    m.pic.box(cx, cy, hw - 1.5f, hh - 1.5f, 0, paint, 5);
    // The window box and the roof panel inside it are shortened along the car's length and nearly
    // full across it.
    m.pic.box(cx, cy, upright ? hw - 4 : hw * 0.45f, upright ? hh * 0.45f : hh - 4, 0, rgb(60, 80, 100), 3);
    m.pic.box(cx, cy, upright ? hw - 5 : hw * 0.25f, upright ? hh * 0.25f : hh - 5, 0, shade(paint, 1.15f), 2);
}

// A stone or brick wall between two points.
void wall(Map& m, float x1, float y1, float x2, float y2, float half, Colour stone)
{
    // Walls are WALL with height 18 over the capsule of half width around the segment.
    solid_shape(m, std::min(x1, x2) - half, std::min(y1, y2) - half, std::max(x1, x2) + half, std::max(y1, y2) + half,
                in_capsule(x1, y1, x2, y2, half), WALL, 18);
    m.pic.capsule(x1, y1, x2, y2, half, shade(stone, 0.55f));
    m.pic.capsule(x1, y1, x2, y2, half - 2, stone);
    float len = std::hypot(x2 - x1, y2 - y1);
    // Studs every 12 pixels, starting 8 in from the first end.
    for (float t = 8; t < len; t += 12) {
        float x = x1 + (x2 - x1) * t / len, y = y1 + (y2 - y1) * t / len;
        m.pic.circle(x, y, 1.0f, shade(stone, 0.75f));
    }
    m.pic.capsule(x1 - 1, y1 - 1, x2 - 1, y2 - 1, half * 0.3f, shade(stone, 1.15f));
}

// A building seen from above: a pitched roof with its ridge along the longer side.
void building(Map& m, float x0, float y0, float x1, float y1, Colour roof)
{
    // Buildings are SOLID with the greatest height, 60, so their shadows reach the full 14-pixel
    // limit of paint_shadows.
    solid_shape(m, x0, y0, x1, y1, in_rect(x0, y0, x1, y1), SOLID, 60);
    // The ridge runs along x when the building is at least as wide as it is tall. u is the
    // position across the ridge, from 0 to 1.
    bool wide = x1 - x0 >= y1 - y0;
    for (int y = (int)y0; y < (int)y1; y++)
        for (int x = (int)x0; x < (int)x1; x++) {
            float u = wide ? (y - y0) / (y1 - y0) : (x - x0) / (x1 - x0);
            float along = wide ? (float)x : (float)y;
            float across = wide ? (float)y : (float)x;
            // The half before the ridge is shaded by 1.12 and the other by 0.78. Where u is within
            // 0.02 of 0.5, the ridge itself is drawn.
            Colour c = shade(roof, u < 0.5f ? 1.12f : 0.78f);
            if ((int)across % 7 == 0)
                c = shade(c, 0.85f);
            // Tile rows every 7 pixels across, with joints every 11 along, shifted by 5 per row to
            // stagger them.
            if (((int)along + ((int)across / 7) * 5) % 11 == 0)
                c = shade(c, 0.9f);
            if (std::fabs(u - 0.5f) < 0.02f)
                c = shade(roof, 0.6f);
            m.pic.set(x, y, c);
        }
    // Two passes draw the outline at the edge and one pixel inside it, giving a thicker border.
    for (int i = 0; i < 2; i++) {
        float edge = (float)i;
        m.pic.box((x0 + x1) / 2, y0 + edge + 0.5f, (x1 - x0) / 2, 1.2f, 0, rgb(30, 24, 20));
        m.pic.box((x0 + x1) / 2, y1 - edge - 0.5f, (x1 - x0) / 2, 1.2f, 0, rgb(30, 24, 20));
        m.pic.box(x0 + edge + 0.5f, (y0 + y1) / 2, 1.2f, (y1 - y0) / 2, 0, rgb(30, 24, 20));
        m.pic.box(x1 - edge - 0.5f, (y0 + y1) / 2, 1.2f, (y1 - y0) / 2, 0, rgb(30, 24, 20));
    }
}

// A flat concrete bunker with a firing slit, dusted with snow.
void bunker(Map& m, float x0, float y0, float x1, float y1)
{
    // Bunkers are SOLID with height 40. The nested boxes are the outline, the concrete, a snow cap
    // 14 pixels in, and a slit 8 pixels above the lower edge.
    solid_shape(m, x0, y0, x1, y1, in_rect(x0, y0, x1, y1), SOLID, 40);
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    m.pic.box(cx, cy, hw, hh, 0, rgb(70, 74, 78), 6);
    m.pic.box(cx, cy, hw - 5, hh - 5, 0, rgb(120, 124, 126), 4);
    m.pic.box(cx, cy, hw - 14, hh - 14, 0, rgb(230, 236, 242), 8);
    m.pic.box(cx, y1 - 8, hw * 0.5f, 2.0f, 0, rgb(20, 20, 24));
}

void sandbags(Map& m, float x1, float y1, float x2, float y2, Colour bag)
{
    // The bag line has a fixed radius of 8 and is LOW with height 10. Bags are placed every 11
    // pixels, turned to the line's angle.
    float r = 8;
    solid_shape(m, std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r,
                in_capsule(x1, y1, x2, y2, r), LOW, 10);
    float len = std::hypot(x2 - x1, y2 - y1), a = std::atan2(-(y2 - y1), x2 - x1);
    for (float t = 0; t <= len; t += 11) {
        float x = x1 + (x2 - x1) * t / len, y = y1 + (y2 - y1) * t / len;
        m.pic.ellipse(x, y, 7.5f, 8.5f, a, shade(bag, 0.55f));
        m.pic.ellipse(x, y, 6.3f, 7.3f, a, bag);
        m.pic.ellipse(x - 1.5f, y - 1.5f, 3, 3.5f, a, shade(bag, 1.15f));
    }
}

void pillar(Map& m, float cx, float cy, float r, Colour stone)
{
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r), SOLID, 50);
    m.pic.circle(cx, cy, r, shade(stone, 0.5f));
    m.pic.circle(cx, cy, r - 2, stone);
    m.pic.ring(cx, cy, r * 0.6f, 1.5f, shade(stone, 0.75f));
    m.pic.circle(cx - r * 0.3f, cy - r * 0.3f, r * 0.25f, shade(stone, 1.2f));
}

void rubble(Map& m, float cx, float cy, float r, Colour stone)
{
    // Rubble blocks only 85 percent of its radius and is LOW with height 8. Each of the fourteen
    // stones has a darker base showing to the lower right.
    solid_shape(m, cx - r, cy - r, cx + r, cy + r, in_circle(cx, cy, r * 0.85f), LOW, 8);
    for (int i = 0; i < 14; i++) {
        float a = m.rng.range(0, 6.28f), d = r * std::sqrt(m.rng.unit()) * 0.85f;
        float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d, s = m.rng.range(3, 7);
        m.pic.box(x, y, s, s * 0.7f, m.rng.range(0, 3), shade(stone, 0.5f));
        m.pic.box(x - 0.6f, y - 0.6f, s - 1.2f, s * 0.7f - 1.2f, m.rng.range(0, 3), shade(stone, m.rng.range(0.85f, 1.15f)));
    }
}

// Shadows fall to the lower right of everything that stands up.
void paint_shadows(Map& m)
{
    // A pixel is shaded if some pixel k steps up-left on the diagonal, for k from 1 to 14, is at
    // least 2k higher. Ground beside a building (60) is shaded 14 pixels out, beside a tree (22)
    // 11 pixels, and beside a hedge (10) 5 pixels.
    std::vector<uint8_t> dark((size_t)m.w * m.h, 0);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int here = m.height[m.at(x, y)];
            for (int k = 1; k <= 14; k++) {
                int sx = x - k, sy = y - k;
                // The search stops at the map edge, so the first rows and columns see only what
                // lies inside.
                if (sx < 0 || sy < 0)
                    break;
                // Pixels inside an object share its height and are not shaded by it, only by
                // something taller to the upper left.
                if (m.height[m.at(sx, sy)] >= here + k * 2) {
                    dark[m.at(x, y)] = 1;
                    break;
                }
            }
        }
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (dark[m.at(x, y)])
                m.pic.set(x, y, shade(m.pic.get(x, y), 0.62f));
}

// The bottom border: a barrier line where the walkable part ends.
void border_line(Map& m, Colour bag)
{
    // The line sits 10 rows below the top of the border strip and runs from 8 pixels in on each
    // side.
    float y = m.h - border_rows + 10.0f;
    sandbags(m, 8, y, m.w - 8.0f, y, bag);
}

void save_map(Output& out, Map& m, int n)
{
    // Each colour channel is clamped to 0 to 1 and turned into a rounded byte, in RGB order.
    std::vector<uint8_t> rgbdata((size_t)m.w * m.h * 3);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            Colour c = m.pic.get(x, y);
            uint8_t* d = &rgbdata[m.at(x, y) * 3];
            d[0] = (uint8_t)std::lround(clampf(c.r, 0, 1) * 255);
            d[1] = (uint8_t)std::lround(clampf(c.g, 0, 1) * 255);
            d[2] = (uint8_t)std::lround(clampf(c.b, 0, 1) * 255);
        }
    out.jpeg(format("maps/map%d.jpg", n), m.w, m.h, rgbdata);
    // Palette entries follow the Class order, so each mask value is its own palette index: 0 SOLID
    // black, 1 WALL red, 2 LOW green, 3 OPEN white, 4 WATER blue.
    const std::vector<Colour> palette = {rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 255), rgb(0, 0, 255)};
    out.terrain(format("maps/map%db.pcx", n), m.w, m.h, m.mask, palette);
}

// Samples a square of half side r on a 4-pixel grid, 11 by 11 samples for r = 20. Any sample off
// the map, any nonzero height, or any water material rejects the spot.
bool clear_of_solid(const Map& m, float cx, float cy, float r)
{
    for (float dy = -r; dy <= r; dy += 4)
        for (float dx = -r; dx <= r; dx += 4) {
            int x = (int)(cx + dx), y = (int)(cy + dy);
            if (x < 0 || y < 0 || x >= m.w || y >= m.h)
                return false;
            size_t i = m.at(x, y);
            if (m.height[i] > 0 || m.ground[i] == DEEP || m.ground[i] == ICY_WATER || m.ground[i] == SHALLOW ||
                m.ground[i] == SLUSH)
                return false;
        }
    return true;
}

// Tries to put an object somewhere free, away from the edges and the border.
template <class Place>
void scatter(Map& m, int count, float r, Place place)
{
    // Stops after count * 40 tries in all, so fewer objects than count may be placed without
    // notice. scatter(m, 22, ...) makes at most 880 attempts.
    for (int i = 0, tries = 0; i < count && tries < count * 40; tries++) {
        // Centres stay 40 + r from the left, right and top edges, and border_rows + 20 + r from
        // the bottom.
        float x = m.rng.range(40 + r, m.w - 40 - r), y = m.rng.range(40 + r, m.h - border_rows - 20 - r);
        // Clearance is r + 14 against everything stamped so far, including objects placed earlier
        // in the same call.
        if (!clear_of_solid(m, x, y, r + 14))
            continue;
        place(x, y);
        i++;
    }
}

void edge_of_trees(Map& m, Colour leaf)
{
    // Trees go every 34 pixels along the top, then down both sides from y = 40 to the border
    // strip. Their centres lie 6 to 18 pixels in, with radii of 20 to 28, so the canopies reach
    // past the edge.
    for (float x = 10; x < m.w; x += 34) {
        tree(m, x, m.rng.range(6, 18), m.rng.range(20, 28), leaf);
    }
    for (float y = 40; y < m.h - border_rows; y += 34) {
        tree(m, m.rng.range(6, 18), y, m.rng.range(20, 28), leaf);
        tree(m, m.w - m.rng.range(6, 18), y, m.rng.range(20, 28), leaf);
    }
}

// 1: a green field cut by a river, with bridges, a ford, hedges and woods.
void field_map(Output& out, int n)
{
    // The map takes its size from out for the same path it is later saved under. 101 seeds the
    // map's random stream.
    Map m(out.width(format("maps/map%d.jpg", n)), out.height(format("maps/map%d.jpg", n)), 101);
    ground_path(m, meander(m.rng, {400, (float)m.h - 300}, {1700, 200}, 40, 120), 24, DIRT);
    ground_path(m, meander(m.rng, {100, 700}, {1900, 900}, 40, 80), 20, DIRT);
    // The river starts and ends 40 pixels beyond the map, so it crosses the map fully.
    std::vector<Vec> river = meander(m.rng, {1000, -40}, {1150, (float)m.h + 40}, 60, 170);
    // The 75-pixel SHALLOW band goes first and the 50-pixel DEEP band over it, leaving 25 pixels
    // of wading water along each bank.
    ground_path(m, river, 75, SHALLOW);
    ground_path(m, river, 50, DEEP);
    // The ford lies at point 45 of the river's 61. Its shallow blob overwrites the deep channel
    // there, making a wading crossing.
    Vec ford = river[45];
    ground_blob(m, ford.x, ford.y, 95, SHALLOW);
    ground_blob(m, 450, 450, 90, SHALLOW);
    ground_blob(m, 450, 450, 50, DEEP);
    // Painting runs before the bridges, which change ground and mask after it and draw their own
    // deck.
    paint_ground(m, 1100);
    paint_shores(m);
    // Bridges sit at points 15 and 30 of the river. Each is 220 by 48 pixels, with planks every 8
    // pixels and a low wall along each long side.
    for (int b : {15, 30}) {
        Vec p = river[b];
        float x0 = p.x - 110, x1 = p.x + 110, y0 = p.y - 24, y1 = p.y + 24;
        ground_rect(m, x0, y0, x1, y1, DIRT);
        // paint_ground has already run, so the deck's mask is set to OPEN here by hand. The DIRT
        // ground stops clear_of_solid from treating the deck as water.
        stamp(m, x0, y0, x1, y1, in_rect(x0, y0, x1, y1), [&](size_t i) { m.mask[i] = OPEN; });
        for (float x = x0; x < x1; x += 8) {
            m.pic.box(x + 4, (y0 + y1) / 2, 3.6f, 24, 0, rgb(128, 92, 54));
            m.pic.box(x + 4, (y0 + y1) / 2, 0.5f, 24, 0, rgb(90, 62, 34));
        }
        wall(m, x0, y0, x1, y0, 3.5f, rgb(100, 70, 40));
        wall(m, x0, y1, x1, y1, 3.5f, rgb(100, 70, 40));
    }
    const Colour leaf = rgb(44, 96, 40);
    edge_of_trees(m, leaf);
    for (int i = 0; i < 6; i++) {
        float x = m.rng.range(150, m.w - 300), y = m.rng.range(150, m.h - 300);
        float len = m.rng.range(150, 320);
        bool horizontal = i % 2;
        // Only the two ends of a hedge are tested, so its middle may cross other objects. Even
        // tries run vertically, odd ones horizontally.
        if (clear_of_solid(m, x, y, 20) && clear_of_solid(m, horizontal ? x + len : x, horizontal ? y : y + len, 20))
            hedge(m, x, y, horizontal ? x + len : x, horizontal ? y : y + len, 10, rgb(60, 110, 44));
    }
    // Five woods of up to nine trees each. A tree is skipped if its spot is not clear, including
    // of trees placed just before it.
    for (int wood = 0; wood < 5; wood++) {
        float cx = m.rng.range(200, m.w - 200), cy = m.rng.range(200, m.h - 300);
        for (int i = 0; i < 9; i++) {
            float x = cx + m.rng.range(-110, 110), y = cy + m.rng.range(-90, 90);
            if (clear_of_solid(m, x, y, 22))
                tree(m, x, y, m.rng.range(18, 30), leaf);
        }
    }
    scatter(m, 22, 16, [&](float x, float y) { rock(m, x, y, m.rng.range(12, 22), rgb(130, 128, 120)); });
    scatter(m, 10, 10, [&](float x, float y) { crate(m, x, y, 11); });
    // The border and then the shadows come last, so every object, the sandbags included, casts a
    // shadow.
    border_line(m, rgb(150, 136, 96));
    paint_shadows(m);
    save_map(out, m, n);
}

// Block kinds of the town.
enum Block { HOUSE, TWO_HOUSES, YARD, PARK, MARKET, SQUARE };

struct BlockArea {
    float x0, y0, x1, y1;
};

void yard_block(Map& m, const BlockArea& b, Colour roof)
{
    const Colour brick = rgb(160, 90, 70);
    float mx = (b.x0 + b.x1) / 2;
    // Walls run 6 pixels inside the block, with a 60-pixel gate in the middle of the lower wall.
    // The house takes the upper left at a random size, crates stack in the lower right, and a
    // barrel stands in the lower left.
    wall(m, b.x0 + 6, b.y0 + 6, b.x1 - 6, b.y0 + 6, 5, brick);
    wall(m, b.x0 + 6, b.y0 + 6, b.x0 + 6, b.y1 - 6, 5, brick);
    wall(m, b.x1 - 6, b.y0 + 6, b.x1 - 6, b.y1 - 6, 5, brick);
    wall(m, b.x0 + 6, b.y1 - 6, mx - 30, b.y1 - 6, 5, brick);
    wall(m, mx + 30, b.y1 - 6, b.x1 - 6, b.y1 - 6, 5, brick);
    building(m, b.x0 + 30, b.y0 + 30, b.x1 - m.rng.range(80, 110), b.y0 + m.rng.range(90, 120), roof);
    crate(m, b.x1 - 50, b.y1 - 50, 12);
    crate(m, b.x1 - 50, b.y1 - 78, 12);
    barrel(m, b.x0 + 40, b.y1 - 40, 9, rgb(60, 90, 150));
}

void park_block(Map& m, const BlockArea& b)
{
    float cx = (b.x0 + b.x1) / 2;
    // Hedges along the top and bottom leave a 60-pixel opening at the middle of each.
    hedge(m, b.x0 + 10, b.y0 + 10, cx - 30, b.y0 + 10, 8, rgb(60, 110, 44));
    hedge(m, cx + 30, b.y0 + 10, b.x1 - 10, b.y0 + 10, 8, rgb(60, 110, 44));
    hedge(m, b.x0 + 10, b.y1 - 10, cx - 30, b.y1 - 10, 8, rgb(60, 110, 44));
    hedge(m, cx + 30, b.y1 - 10, b.x1 - 10, b.y1 - 10, 8, rgb(60, 110, 44));
    for (int i = 0; i < 5; i++) {
        float x = m.rng.range(b.x0 + 40, b.x1 - 40), y = m.rng.range(b.y0 + 40, b.y1 - 40);
        if (clear_of_solid(m, x, y, 20))
            tree(m, x, y, m.rng.range(16, 24), rgb(50, 110, 46));
    }
}

void market_block(Map& m, const BlockArea& b)
{
    const Colour awnings[3] = {rgb(200, 60, 50), rgb(60, 120, 180), rgb(220, 190, 70)};
    // A grid 80 pixels across and 70 down. A nonzero below(3) places a crate, and zero places a
    // barrel in one of the awning colours.
    for (float y = b.y0 + 40; y < b.y1 - 30; y += 70)
        for (float x = b.x0 + 40; x < b.x1 - 30; x += 80)
            if (m.rng.below(3))
                crate(m, x, y, m.rng.range(10, 14));
            else
                barrel(m, x, y, 10, awnings[m.rng.below(3)]);
}

void fountain(Map& m, float fx, float fy)
{
    // The rim is the ring between radius 70 and 78, marked WALL with height 10 except within 14
    // pixels of either axis through the centre. This leaves four openings 28 pixels wide. Height
    // is set outright here, not maximised.
    stamp(m, fx - 80, fy - 80, fx + 80, fy + 80, [&](float x, float y) {
        float d = std::hypot(x - fx, y - fy);
        bool gap = std::fabs(x - fx) < 14 || std::fabs(y - fy) < 14;
        return d > 70 && d <= 78 && !gap;
    }, [&](size_t i) { m.mask[i] = WALL; m.height[i] = 10; });
    // Four arcs of 1.17 radians start 0.2 past each quarter turn, so the gaps between them centre
    // on the axes and match the openings in the mask.
    for (int q = 0; q < 4; q++) {
        float a0 = q * 1.5708f + 0.2f;
        for (float a = a0; a < a0 + 1.17f; a += 0.02f)
            m.pic.circle(fx + std::cos(a) * 74, fy + std::sin(a) * 74, 4.5f, rgb(170, 164, 150));
    }
    pillar(m, fx, fy, 14, rgb(190, 186, 176));
    for (int i = 0; i < 8; i++) {
        // Eight trees at radius 112, offset by 0.39 radians so they stand between the four
        // walkways.
        float a = i * 0.785f + 0.39f;
        tree(m, fx + std::cos(a) * 112, fy + std::sin(a) * 112, 15, rgb(50, 110, 46));
    }
}

// 2: a town of blocks and streets, with a fountain square, a park, a market, parked cars and yards.
void town_map(Output& out, int n)
{
    Map m(out.width(format("maps/map%d.jpg", n)), out.height(format("maps/map%d.jpg", n)), 202);
    for (size_t i = 0; i < m.ground.size(); i++)
        m.ground[i] = ASPHALT;
    // Each cell is 300 pixels and its block sits 45 pixels in from each side, leaving 90-pixel
    // streets centred on multiples of 300.
    const int block = 300, street = 90;
    const Colour roofs[4] = {rgb(150, 66, 46), rgb(110, 110, 118), rgb(170, 96, 56), rgb(90, 80, 70)};
    // Cells are counted by rounding up, so a map 1800 pixels wide gives (1800 + 299) / 300 = 6
    // columns. Rows cover only the height above the border strip.
    int cols = (m.w + block - 1) / block, rows = (m.h - border_rows + block - 1) / block;
    std::vector<int> kinds((size_t)cols * rows);
    std::vector<BlockArea> areas((size_t)cols * rows);
    for (int by = 0; by < rows; by++)
        for (int bx = 0; bx < cols; bx++) {
            BlockArea a = {bx * block + street / 2.0f, by * block + street / 2.0f, 0, 0};
            a.x1 = a.x0 + block - street;
            // The last row is cut off 40 pixels above the border strip.
            a.y1 = std::min<float>(a.y0 + block - street, m.h - border_rows - 40.0f);
            int r = m.rng.below(10);
            // r of 0 to 2 gives HOUSE, 3 to 4 TWO_HOUSES, 5 to 6 YARD, 7 PARK, and 8 to 9 MARKET.
            int kind = r < 3 ? HOUSE : r < 5 ? TWO_HOUSES : r < 7 ? YARD : r < 8 ? PARK : MARKET;
            // The centre cell is always the square, where the fountain goes.
            if (bx == cols / 2 && by == rows / 2)
                kind = SQUARE;
            kinds[by * cols + bx] = kind;
            areas[by * cols + bx] = a;
            // A block cut to under 60 pixels gets no paving and no contents, and the second pass
            // skips it again.
            if (a.y1 - a.y0 < 60)
                continue;
            // The pavement reaches 14 pixels past the block as a sidewalk.
            ground_rect(m, a.x0 - 14, a.y0 - 14, a.x1 + 14, a.y1 + 14, PAVEMENT);
            if (kind == PARK || kind == SQUARE)
                ground_rect(m, a.x0, a.y0, a.x1, a.y1, kind == PARK ? GRASS : PAVEMENT);
            if (kind == YARD)
                ground_rect(m, a.x0, a.y0, a.x1, a.y1, DIRT);
        }
    const BlockArea& sq = areas[(rows / 2) * cols + cols / 2];
    float fx = (sq.x0 + sq.x1) / 2, fy = (sq.y0 + sq.y1) / 2;
    // The fountain pool is set before painting, so it gets the water texture and the WATER class.
    ground_shape(m, fx - 80, fy - 80, fx + 80, fy + 80, in_circle(fx, fy, 70), SHALLOW);
    paint_ground(m, 2200);
    // Lines are 3 pixels thick around each multiple of 300 and dashed 20 on, 20 off. They are
    // drawn after the ground and before the objects, which may cover them.
    for (int x = 0; x < m.w; x++)  // dashed centre lines of the streets
        for (int k = 0; k * block <= m.h - border_rows; k++)
            if (x % 40 < 20)
                for (int y = k * block - 1; y <= k * block + 1; y++)
                    if (y >= 0 && y < m.h)
                        m.pic.set(x, y, rgb(200, 190, 120));
    for (int y = 0; y < m.h - border_rows; y++)
        for (int k = 0; k * block <= m.w; k++)
            if (y % 40 < 20)
                for (int x = k * block - 1; x <= k * block + 1; x++)
                    if (x >= 0 && x < m.w)
                        m.pic.set(x, y, rgb(200, 190, 120));
    // Contents are placed in this second pass, after the lines. A roof colour is drawn for every
    // block, even blocks that use none.
    for (size_t i = 0; i < kinds.size(); i++) {
        const BlockArea& a = areas[i];
        if (a.y1 - a.y0 < 60)
            continue;
        Colour roof = roofs[m.rng.below(4)];
        switch (kinds[i]) {
        case HOUSE: building(m, a.x0, a.y0, a.x1, a.y1, roof); break;
        case TWO_HOUSES: {
            // The split point is the middle, moved up to 30 pixels either way, with a 40-pixel
            // alley between the houses.
            float mx = (a.x0 + a.x1) / 2 + m.rng.range(-30, 30);
            building(m, a.x0, a.y0, mx - 20, a.y1, roof);
            building(m, mx + 20, a.y0, a.x1, a.y1, roofs[m.rng.below(4)]);
            break;
        }
        case YARD: yard_block(m, a, roof); break;
        case PARK: park_block(m, a); break;
        case MARKET: market_block(m, a); break;
        default: fountain(m, fx, fy); break;
        }
    }
    const Colour paints[4] = {rgb(180, 40, 30), rgb(40, 80, 160), rgb(220, 200, 60), rgb(200, 200, 204)};
    // Up to 200 tries for 18 cars. The colour follows the try number, not the number of cars
    // placed.
    for (int i = 0, placed = 0; i < 200 && placed < 18; i++) {
        bool upright = m.rng.below(2);
        // An upright car sits 22 pixels to either side of a vertical street's centre line, and a
        // lying one the same distance from a horizontal line.
        float x = upright ? (m.rng.below(cols) * block + (m.rng.below(2) ? 22.0f : -22.0f)) : m.rng.range(100, m.w - 100);
        float y = upright ? m.rng.range(100, m.h - border_rows - 100) : (m.rng.below(rows) * block + (m.rng.below(2) ? 22.0f : -22.0f));
        if (clear_of_solid(m, x, y, 28) && x > 30 && y > 30) {
            car(m, x, y, upright, paints[i % 4]);
            placed++;
        }
    }
    // A frame of narrow buildings, 58 pixels long and 20 deep with 2-pixel gaps, runs along the
    // top and down both sides to the border strip.
    for (float x = 0; x < m.w; x += 60)
        building(m, x, 0, x + 58, 20, roofs[m.rng.below(4)]);
    for (float y = 20; y < m.h - border_rows; y += 60) {
        building(m, 0, y, 20, y + 58, roofs[m.rng.below(4)]);
        building(m, m.w - 20.0f, y, (float)m.w, y + 58, roofs[m.rng.below(4)]);
    }
    scatter(m, 12, 10, [&](float x, float y) { barrel(m, x, y, 9, rgb(170, 60, 30)); });
    border_line(m, rgb(120, 120, 116));
    paint_shadows(m);
    save_map(out, m, n);
}

// 3: a snowy base: bunkers, concrete walls, sandbags, a half-frozen lake and pines.
void snow_map(Output& out, int n)
{
    Map m(out.width(format("maps/map%d.jpg", n)), out.height(format("maps/map%d.jpg", n)), 303);
    for (size_t i = 0; i < m.ground.size(); i++)
        m.ground[i] = SNOW;
    ground_path(m, meander(m.rng, {60, 300}, {1740, 1200}, 30, 60), 26, TRACK);
    ground_path(m, meander(m.rng, {900, 60}, {800, (float)m.h - 120}, 30, 80), 22, TRACK);
    // The SLUSH blob of 210 rings the ICY_WATER of 150, so a WATER margin surrounds a lake core
    // marked LOW.
    ground_blob(m, 1350, 420, 210, SLUSH);
    ground_blob(m, 1350, 420, 150, ICY_WATER);
    ground_blob(m, 380, 1150, 120, SLUSH);
    ground_blob(m, 380, 1150, 60, ICY_WATER);
    // The compound's floor is trodden snow. The walls below leave gaps at y 700 to 840 on the west
    // side and x 780 to 920 on the south side.
    ground_rect(m, 560, 560, 1140, 980, TRACK);
    paint_ground(m, 3300);
    paint_shores(m);
    const Colour concrete = rgb(150, 154, 160);
    // Two bunkers stand inside the compound and two outside it.
    bunker(m, 640, 620, 780, 720);
    bunker(m, 920, 820, 1080, 920);
    bunker(m, 200, 300, 330, 400);
    bunker(m, 1500, 1100, 1640, 1200);
    wall(m, 560, 560, 1140, 560, 7, concrete);
    wall(m, 560, 560, 560, 700, 7, concrete);
    wall(m, 560, 840, 560, 980, 7, concrete);
    wall(m, 1140, 560, 1140, 980, 7, concrete);
    wall(m, 560, 980, 780, 980, 7, concrete);
    wall(m, 920, 980, 1140, 980, 7, concrete);
    // Six tries at sandbag lines with a random angle of 0 to 3.14 radians and a length of 80 to
    // 140. A line is kept only if both ends are clear.
    for (int i = 0; i < 6; i++) {
        float x = m.rng.range(150, m.w - 250), y = m.rng.range(150, m.h - 300);
        float a = m.rng.range(0, 3.14f), len = m.rng.range(80, 140);
        if (clear_of_solid(m, x, y, 16) && clear_of_solid(m, x + std::cos(a) * len, y + std::sin(a) * len, 16))
            sandbags(m, x, y, x + std::cos(a) * len, y + std::sin(a) * len, rgb(170, 160, 120));
    }
    scatter(m, 14, 10, [&](float x, float y) { barrel(m, x, y, 8, rgb(60, 90, 60)); });
    scatter(m, 8, 10, [&](float x, float y) { crate(m, x, y, 11); });
    // Pines frame the map every 36 pixels. The 30 scattered later come after the other objects, so
    // they fill only the space left free.
    for (float x = 10; x < m.w; x += 36)
        pine(m, x, m.rng.range(6, 16), m.rng.range(20, 26));
    for (float y = 40; y < m.h - border_rows; y += 36) {
        pine(m, m.rng.range(6, 16), y, m.rng.range(20, 26));
        pine(m, m.w - m.rng.range(6, 16), y, m.rng.range(20, 26));
    }
    scatter(m, 30, 24, [&](float x, float y) { pine(m, x, y, m.rng.range(18, 28)); });
    scatter(m, 10, 18, [&](float x, float y) { rock(m, x, y, m.rng.range(14, 24), rgb(120, 124, 132)); });
    border_line(m, rgb(170, 160, 120));
    paint_shadows(m);
    save_map(out, m, n);
}

// 4: a desert ruin: broken walls, pillars, rubble and an oasis among the dunes.
void desert_map(Output& out, int n)
{
    Map m(out.width(format("maps/map%d.jpg", n)), out.height(format("maps/map%d.jpg", n)), 404);
    for (size_t i = 0; i < m.ground.size(); i++)
        m.ground[i] = SAND;
    // Paving stones lie under the large temple and the small ruin, matching the outer walls listed
    // below.
    ground_rect(m, 700, 400, 1500, 1100, FLOOR);
    ground_rect(m, 200, 200, 500, 520, FLOOR);
    // The oasis is shallow water of radius 150 around deep water of radius 80.
    ground_blob(m, 1800, 1150, 150, SHALLOW);
    ground_blob(m, 1800, 1150, 80, DEEP);
    paint_ground(m, 4400);
    paint_shores(m);
    const Colour stone = rgb(196, 170, 124);
    // The temple: walls broken into pieces with gaps to walk through.
    struct Piece { float x1, y1, x2, y2; };
    // Gaps between collinear pieces, such as the two 100-pixel gaps in the temple's north wall,
    // are the ways in.
    const Piece walls[] = {
        {700, 400, 950, 400}, {1050, 400, 1250, 400}, {1350, 400, 1500, 400},
        {700, 400, 700, 650}, {700, 760, 700, 1100}, {1500, 400, 1500, 600}, {1500, 720, 1500, 1100},
        {700, 1100, 1000, 1100}, {1150, 1100, 1500, 1100},
        {900, 600, 1300, 600}, {900, 900, 1050, 900}, {1150, 900, 1300, 900},
        {200, 200, 500, 200}, {200, 200, 200, 520}, {500, 200, 500, 330}, {200, 520, 380, 520},
    };
    for (const Piece& p : walls)
        wall(m, p.x1, p.y1, p.x2, p.y2, 9, stone);
    for (int i = 0; i < 6; i++) {
        // Two rows of six pillars, 110 pixels apart, just inside the north and south walls.
        pillar(m, 820 + i * 110.0f, 500, 13, rgb(210, 190, 150));
        pillar(m, 820 + i * 110.0f, 1000, 13, rgb(210, 190, 150));
    }
    scatter(m, 18, 20, [&](float x, float y) { rubble(m, x, y, m.rng.range(18, 30), stone); });
    // Seven palms stand on an ellipse of 185 by 170 around the oasis, at 0.9-radian steps. Any
    // palm within 30 pixels of the border strip is left out.
    for (int i = 0; i < 7; i++) {
        float a = i * 0.9f;
        float x = 1800 + std::cos(a) * 185, y = 1150 + std::sin(a) * 170;
        if (y < m.h - border_rows - 30)
            palm(m, x, y, 30);
    }
    scatter(m, 10, 24, [&](float x, float y) { palm(m, x, y, m.rng.range(24, 32)); });
    scatter(m, 16, 18, [&](float x, float y) { rock(m, x, y, m.rng.range(14, 26), rgb(170, 140, 100)); });
    // Rocks every 40 pixels frame the top and both sides.
    for (float x = 10; x < m.w; x += 40)
        rock(m, x, m.rng.range(4, 14), m.rng.range(18, 26), rgb(160, 130, 94));
    for (float y = 40; y < m.h - border_rows; y += 40) {
        rock(m, m.rng.range(4, 14), y, m.rng.range(18, 26), rgb(160, 130, 94));
        rock(m, m.w - m.rng.range(4, 14), y, m.rng.range(18, 26), rgb(160, 130, 94));
    }
    scatter(m, 8, 10, [&](float x, float y) { crate(m, x, y, 11); });
    border_line(m, rgb(180, 150, 100));
    paint_shadows(m);
    save_map(out, m, n);
}

}  // namespace

// The numbers 1 to 4 go into the file names, so each builder writes its own picture and mask.
void make_maps(Output& out)
{
    field_map(out, 1);
    town_map(out, 2);
    snow_map(out, 3);
    desert_map(out, 4);
}
