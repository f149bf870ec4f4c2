// The generator's drawing kit: random numbers, noise, pictures, BMP files.
#include "paint.h"

#include <cmath>
#include <cstdio>

// The state only steps by an odd constant, so it visits all 2^64 values before repeating. The
// mixing below works on a copy and is never fed back. Changing the order or number of draws shifts
// every later value from the same generator.
uint64_t rng::next()
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, which a double holds exactly. Dividing by 2^53 makes the largest
// result 1 - 2^-53, so 1 itself never comes out.
double rng::uniform() { return (double)(next() >> 11) * (1.0 / 9007199254740992.0); }
double rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// With n at 0 or less, nothing is drawn and the sequence stays where it was.
int rng::below(int n) { return n <= 0 ? 0 : (int)(next() % (uint64_t)n); }
bool rng::chance(double p) { return uniform() < p; }

static uint32_t mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

static uint32_t hash3(int x, int y, uint32_t seed)
{
    // Each coordinate is mixed in at a different depth, so swapping x and y gives another value.
    // The casts to unsigned make negative coordinates wrap in a defined way.
    return mix32((uint32_t)x * 0x8da6b343U ^ mix32((uint32_t)y * 0xd8163841U ^ mix32(seed + 0x9e3779b9U)));
}

double hash01(int x, int y, uint32_t seed) { return (hash3(x, y, seed) >> 8) * (1.0 / 16777216.0); }

double value_noise(double x, double y, uint32_t seed)
{
    // Rounding down rather than towards zero keeps the lattice even across 0: x = -0.3 lies in
    // cell -1 with tx = 0.7.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    double tx = x - fx, ty = y - fy;
    // The eased weights have zero slope at both ends, so neighbouring lattice squares join without
    // a visible crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fbm(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; i++) {
        // Each octave takes its own seed, otherwise all of them would share the same value at the
        // origin.
        sum += amp * value_noise(x, y, seed + (uint32_t)i * 101u);
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    // Dividing by the summed amplitudes keeps the result in 0 .. 1; three octaves divide by 1 +
    // 0.5 + 0.25 = 1.75. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

cell_hit cells(double x, double y, double cw, double ch, uint32_t seed)
{
    double ux = x / cw, uy = y / ch;
    int ix = (int)std::floor(ux), iy = (int)std::floor(uy);
    cell_hit hit{1e9, 1e9, 0, 0, 0};
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
            int cx = ix + i, cy = iy + j;
            // A centre stays 0.15 to 0.85 of the way across its own cell, so centres of adjacent
            // cells are at least 0.3 apart. That keeps d1 + d2 above zero, which cobble divides
            // by.
            double px = cx + 0.15 + 0.7 * hash01(cx, cy, seed);
            double py = cy + 0.15 + 0.7 * hash01(cx, cy, seed ^ 0x5bd1e995u);
            double d = std::sqrt((px - ux) * (px - ux) + (py - uy) * (py - uy));
            if (d < hit.d1) {
                // The old nearest must move to second place before it is overwritten.
                hit.d2 = hit.d1;
                hit.d1 = d;
                // The centre goes back to the caller's units, while d1 and d2 stay in cell units.
                hit.cx = px * cw;
                hit.cy = py * ch;
                hit.id = hash3(cx, cy, seed ^ 0x1234567u);
            } else if (d < hit.d2) {
                hit.d2 = d;
            }
        }
    return hit;
}

colour mix(colour a, colour b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
colour scale(colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }

colour hsv(double h, double s, double v)
{
    // fmod keeps the sign of its argument, so -30 stays -30 here and the next step turns it into
    // 330.
    h = std::fmod(h, 360.0);
    if (h < 0)
        h += 360.0;
    // For h = 90, s = 1, v = 1: c = 1, hp = 1.5, x = 0.5 and m = 0, which gives (127.5, 255, 0).
    double c = v * s, hp = h / 60.0, x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    return {(r + m) * 255.0, (g + m) * 255.0, (b + m) * 255.0};
}

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double smoothstep(double a, double b, double x)
{
    // The ends must differ. With a greater than b the ramp falls instead of rising.
    double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

picture::picture(int width, int height) : w(width), h(height), rgb((size_t)width * height * 3, 0) {}

void picture::set(int x, int y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    size_t i = ((size_t)y * w + x) * 3;
    rgb[i] = (uint8_t)clamp_int(r, 0, 255);
    rgb[i + 1] = (uint8_t)clamp_int(g, 0, 255);
    rgb[i + 2] = (uint8_t)clamp_int(b, 0, 255);
}

// Components are rounded, not cut off, and the integer overload then clamps them, so colours may
// run past 0 .. 255 until here.
void picture::set(int x, int y, colour c) { set(x, y, (int)std::lround(c.r), (int)std::lround(c.g), (int)std::lround(c.b)); }

// Unlike set, this does no bounds check; the caller must keep x and y inside the picture.
void picture::get(int x, int y, int *r, int *g, int *b) const
{
    size_t i = ((size_t)y * w + x) * 3;
    *r = rgb[i];
    *g = rgb[i + 1];
    *b = rgb[i + 2];
}

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
static void put16(std::vector<uint8_t> &v, uint32_t x) { v.push_back(x & 255); v.push_back((x >> 8) & 255); }
static void put32(std::vector<uint8_t> &v, uint32_t x) { put16(v, x & 0xffff); put16(v, x >> 16); }

bool write_bmp(const std::string &path, const picture &p)
{
    // BITMAPINFOHEADER, 24 bits, bottom-up rows padded to four bytes.
    uint32_t stride = (uint32_t)((p.w * 3 + 3) & ~3);
    // A frame 11 pixels wide has 33 bytes a row, padded to 36; nine such rows make 324 bytes.
    uint32_t data = stride * (uint32_t)p.h;
    std::vector<uint8_t> out;
    out.reserve(54 + data);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + data);
    put32(out, 0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    put32(out, 54);
    put32(out, 40);
    put32(out, (uint32_t)p.w);
    put32(out, (uint32_t)p.h);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, data);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // A positive height in the header means the bottom row is stored first, so rows are written
    // from the last to the first.
    for (int y = p.h - 1; y >= 0; y--) {
        for (int x = 0; x < p.w; x++) {
            int r, g, b;
            p.get(x, y, &r, &g, &b);
            // BMP stores each pixel as blue, green, red.
            out.push_back((uint8_t)b);
            out.push_back((uint8_t)g);
            out.push_back((uint8_t)r);
        }
        for (uint32_t k = (uint32_t)p.w * 3; k < stride; k++)
            out.push_back(0);
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered bytes may only reach the disk at the close, so its result counts too. It is called
    // first in the expression so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

lit_canvas::lit_canvas(int width, int hgt)
    : w(width), h(hgt), col((size_t)width * hgt, colour{0, 0, 0}), height((size_t)width * hgt, 0) {}

// Only the height is clamped here; the colour is kept as given until picture::set. Writing through
// ht() or c() skips both the bounds check and the clamp.
void lit_canvas::put(int x, int y, colour cc, int hh)
{
    if (!inside(x, y))
        return;
    c(x, y) = cc;
    ht(x, y) = clamp_int(hh, 0, 255);
}

bool write_lit(const std::string &dir, const std::string &stem, const lit_canvas &canvas, bool bump_too)
{
    picture colour_pic(canvas.w, canvas.h), bump(canvas.w, canvas.h);
    for (int y = 0; y < canvas.h; y++)
        for (int x = 0; x < canvas.w; x++) {
            int hh = canvas.ht(x, y);
            colour_pic.set(x, y, canvas.c(x, y));
            bump.set(x, y, hh, hh, hh);
        }
    // A failed colour file does not stop the bump file from being tried, but either failure makes
    // the result false.
    bool ok = write_bmp(dir + "/" + stem + "_c.bmp", colour_pic);
    if (bump_too)
        ok = write_bmp(dir + "/" + stem + "_b.bmp", bump) && ok;
    return ok;
}
