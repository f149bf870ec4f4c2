// The desktop icons, in the game's own look: a coarse grid of texels (the
// game shows its 160 x 120 picture enlarged four times), cave rock of tilted
// stones, lit only where the light falls on their relief, and in its middle
// the glowmite, two white texels in a halo.  The mouse program's icon has the
// creature as the light; the camera program's icon has a candle flame below
// it as the light.  Written as PNG (RGBA, transparent outside the rounded
// tile) with libpng, which stores no time or name, so two runs write the
// same bytes; as XPM for the X11 windows; and as one Windows .ico of four
// sizes for each program.
#include "icons.h"

#include "paint.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <csetjmp>
#include <cstdio>

const int icon_sizes[] = {16, 32, 48, 64, 128, 256};
const int icon_size_count = sizeof icon_sizes / sizeof icon_sizes[0];
const int ico_sizes[] = {16, 32, 48, 256};
const int ico_size_count = sizeof ico_sizes / sizeof ico_sizes[0];
static const int WINDOW_ICON_SIZE = 32;

namespace {

// Each size is a grid of texels shown enlarged by a whole factor, so every
// texel stays a crisp square, as in the game.  The small sizes get one pixel
// per texel (legible at 16: the creature is a single column of two pixels);
// from 128 on a texel is four pixels, the game's own enlargement.
struct icon_grid {
    int size, texels, scale;
};

icon_grid grid_for(int size)
{
    if (size <= 32)
        return {size, size, 1};
    if (size <= 64)
        return {size, size / 2, 2};
    return {size, size / 4, 4};
}

struct icon_scene {
    double light_x, light_y;  // the light, in tile units (0 .. 1, y down)
    double mite_x, mite_y;    // the glowmite's middle
    double mite_glow;         // strength of its halo
    bool candle;              // a candle flame at the light
};

const icon_scene mouse_scene = {0.5, 0.5, 0.5, 0.5, 0.95, false};
const icon_scene camera_scene = {0.5, 0.6, 0.5, 0.3, 0.7, true};

const double CORNER = 0.19;     // radius of the tile's rounded corners
const double STONE = 0.2;       // a stone's size: five across the tile
const uint32_t STONE_SEED = 9107;

// A texel centre inside the rounded tile.
bool inside_tile(double x, double y)
{
    double cx = std::min(std::max(x, CORNER), 1.0 - CORNER);
    double cy = std::min(std::max(y, CORNER), 1.0 - CORNER);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= CORNER * CORNER;
}

// One texel of rock: its colour and the slope of its relief (rising in the
// direction of gx, gy).  Every stone is a dome, steepest at its foot, tipped
// to a side of its own; the crevices between stones lie deep and dark.
void rock(double x, double y, colour *c, double *gx, double *gy, double *crevice)
{
    cell_hit h = cells(x, y, STONE, STONE, STONE_SEED);
    double pick = hash01((int)(h.id & 0xffff), (int)(h.id >> 16), STONE_SEED);
    double tip = 6.2831853 * hash01((int)(h.id & 0xffff), 7, STONE_SEED ^ 0x51u);
    colour brown{92, 74, 60}, slate{70, 76, 88};
    *c = mix(brown, slate, pick < 0.35 ? 0.8 : 0.15);
    *c = scale(*c, 0.8 + 0.4 * hash01((int)(h.id & 0xffff), 11, STONE_SEED));
    double to_x = (h.cx - x) / STONE, to_y = (h.cy - y) / STONE;
    double len = std::sqrt(to_x * to_x + to_y * to_y);
    double t = 2.0 * h.d1 / (h.d1 + h.d2);  // 0 at the stone's middle, 1 at its foot
    double dome = len > 1e-9 ? 0.9 * smoothstep(0.0, 0.7, t) / len : 0.0;
    *gx = 0.5 * std::cos(tip) + dome * to_x;
    *gy = 0.5 * std::sin(tip) + dome * to_y;
    *crevice = smoothstep(0.03, 0.16, h.d2 - h.d1);
}

// A teardrop flame over the light point, bright in the middle; alpha 0
// outside it.
bool flame(const icon_scene &s, double x, double y, colour *c)
{
    double u = (y - (s.light_y - 0.1)) / 0.16;  // 0 at the tip, 1 at the base
    if (u < 0.0 || u > 1.0)
        return false;
    double half = 0.075 * std::sin(u * 3.14159 * 0.85) + 0.01;
    double dx = std::fabs(x - s.light_x);
    if (dx > half)
        return false;
    double core = 1.0 - dx / half;
    *c = mix(colour{235, 80, 20}, colour{255, 210, 70}, core);
    *c = mix(*c, colour{255, 250, 220}, smoothstep(0.4, 1.0, core) * smoothstep(0.3, 0.9, u));
    return true;
}

// The candle under the flame: wax lit from just above.
bool candle_stick(const icon_scene &s, double x, double y, colour *c)
{
    double top = s.light_y + 0.06;
    if (y < top || y > 0.93 || std::fabs(x - s.light_x) > 0.07)
        return false;
    double near = 1.0 - (y - top) / (0.93 - top);
    *c = scale(colour{240, 226, 196}, 0.45 + 0.55 * near);
    return true;
}

// The icon's texel grid as RGBA rows, enlarged to the picture's size.
std::vector<uint8_t> draw_icon(const icon_scene &s, const icon_grid &g)
{
    int n = g.texels;
    std::vector<uint8_t> texels((size_t)n * n * 4, 0);
    // The creature: one texel wide and two high (its standing pose), two
    // texels wide from the 64-texel grid on so it does not shrink to a speck.
    int k = n >= 64 ? 2 : 1;
    int mite_col = (int)(s.mite_x * n - k * 0.5), mite_row = (int)(s.mite_y * n - k);
    double mite_cx = (mite_col + k * 0.5) / n, mite_cy = (mite_row + k) / (double)n;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            double x = (i + 0.5) / n, y = (j + 0.5) / n;
            if (!inside_tile(x, y))
                continue;
            bool edge = !inside_tile(x - 1.0 / n, y) || !inside_tile(x + 1.0 / n, y) ||
                        !inside_tile(x, y - 1.0 / n) || !inside_tile(x, y + 1.0 / n);
            colour stone;
            double gx, gy, crevice;
            rock(x, y, &stone, &gx, &gy, &crevice);
            double lx = s.light_x - x, ly = s.light_y - y;
            double d = std::sqrt(lx * lx + ly * ly);
            double facing = d > 1e-9 ? -(lx * gx + ly * gy) / d : 0.0;
            double fall = 1.0 / (1.0 + (d / 0.28) * (d / 0.28));
            double lum = fall * clamp01(0.12 + 1.1 * facing) * (0.15 + 0.85 * crevice);
            // A faint rim keeps the tile's outline on a dark panel.
            lum = std::max(lum, edge ? 0.2 : 0.05);
            colour c = scale(stone, 2.4 * lum);
            double mx = x - mite_cx, my = y - mite_cy;
            double glow = s.mite_glow * std::exp(-(mx * mx + my * my) / (0.085 * 0.085));
            c = mix(c, colour{255, 246, 214}, clamp01(glow));
            colour lit;
            if (s.candle && (flame(s, x, y, &lit) || candle_stick(s, x, y, &lit)))
                c = lit;
            if (i >= mite_col && i < mite_col + k && j >= mite_row && j < mite_row + 2 * k)
                c = colour{255, 255, 255};
            uint8_t *t = &texels[((size_t)j * n + i) * 4];
            t[0] = (uint8_t)clamp_int((int)std::lround(c.r), 0, 255);
            t[1] = (uint8_t)clamp_int((int)std::lround(c.g), 0, 255);
            t[2] = (uint8_t)clamp_int((int)std::lround(c.b), 0, 255);
            t[3] = 255;
        }
    std::vector<uint8_t> rgba((size_t)g.size * g.size * 4);
    for (int y = 0; y < g.size; y++)
        for (int x = 0; x < g.size; x++)
            for (int ch = 0; ch < 4; ch++)
                rgba[((size_t)y * g.size + x) * 4 + ch] = texels[((size_t)(y / g.scale) * n + x / g.scale) * 4 + ch];
    return rgba;
}

// The PNG bytes of an RGBA picture, made in memory (the .ico files hold the
// same bytes as the 256-pixel PNG).  libpng reports errors by longjmp; an
// empty result means it failed.
void append_png_bytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush in memory (without this libpng would fflush the vector).
void flush_nothing(png_structp) {}

std::vector<uint8_t> encode_png(int size, const std::vector<uint8_t> &rgba)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_png_bytes, flush_nothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, (png_uint_32)size, (png_uint_32)size, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, const_cast<png_bytep>(&rgba[(size_t)y * size * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool write_png(const std::string &path, int size, const std::vector<uint8_t> &rgba)
{
    return write_bytes(path, encode_png(size, rgba));
}

// Little-endian fields of the Windows icon format.
void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back((uint8_t)(v & 0xff));
    out.push_back((uint8_t)(v >> 8 & 0xff));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// One picture of an .ico as Windows' own bitmap: a BITMAPINFOHEADER whose
// height counts the colour rows and the mask rows, the BGRA rows bottom up,
// then the 1-bit mask (set where the picture is transparent), rows padded
// to 32 bits.  Every Windows version and Wine read this form at the small
// sizes.
std::vector<uint8_t> icon_bitmap(int size, const std::vector<uint8_t> &rgba)
{
    const size_t mask_stride = (size_t)(size + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, (uint32_t)size);
    put32(out, (uint32_t)size * 2);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // BI_RGB
    put32(out, (uint32_t)((size_t)size * size * 4 + mask_stride * size));
    for (int i = 0; i < 4; i++)
        put32(out, 0);  // resolution, palette
    for (int y = size - 1; y >= 0; y--)
        for (int x = 0; x < size; x++) {
            const uint8_t *p = &rgba[((size_t)y * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = size - 1; y >= 0; y--) {
        std::vector<uint8_t> row(mask_stride, 0);
        for (int x = 0; x < size; x++)
            if (rgba[((size_t)y * size + x) * 4 + 3] < 128)
                row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A Windows .ico of several sizes, smallest first: the header, a directory
// entry for each picture, then the pictures.  The 256-pixel picture is
// stored as PNG (a 256 x 256 bitmap would take a quarter of a megabyte; every
// Windows since Vista reads PNG there), the others as bitmaps.
struct ico_picture {
    int size;
    std::vector<uint8_t> rgba;
};

bool write_ico(const std::string &path, const std::vector<ico_picture> &pictures)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const ico_picture &p : pictures)
        bodies.push_back(p.size >= 256 ? encode_png(p.size, p.rgba) : icon_bitmap(p.size, p.rgba));
    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, (unsigned)pictures.size());
    uint32_t offset = (uint32_t)(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        if (bodies[i].empty())
            return write_bytes(path, {});
        uint8_t side = pictures[i].size >= 256 ? 0 : (uint8_t)pictures[i].size;  // 0 means 256
        out.insert(out.end(), {side, side, 0, 0});                               // width, height, no palette, reserved
        put16(out, 1);                                                           // planes
        put16(out, 32);                                                          // bits per pixel
        put32(out, (uint32_t)bodies[i].size());
        put32(out, offset);
        offset += (uint32_t)bodies[i].size();
    }
    for (const std::vector<uint8_t> &body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return write_bytes(path, out);
}

// The icon as XPM, the picture format X11 windows take their icon in: C
// source that the programs compile in (the variable is named after the
// file).  Two characters per pixel; a pixel less than half opaque is "None",
// transparent.  Colours are listed in the order they first appear, so two
// runs write the same bytes.
bool write_xpm(const std::string &path, const std::string &variable, int size, const std::vector<uint8_t> &rgba)
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
    std::vector<uint32_t> colours;
    std::vector<std::string> rows(size);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const uint8_t *p = &rgba[((size_t)y * size + x) * 4];
            uint32_t c = p[3] < 128 ? 0xffffffffu : (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            size_t index = std::find(colours.begin(), colours.end(), c) - colours.begin();
            if (index == colours.size())
                colours.push_back(c);
            if (index >= 64 * 64)
                return false;
            rows[y] += digits[index / 64];
            rows[y] += digits[index % 64];
        }
    }
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "/* XPM */\nstatic const char *%s[] = {\n\"%d %d %zu 2\",\n", variable.c_str(), size, size,
                 colours.size());
    for (size_t i = 0; i < colours.size(); i++) {
        char code[3] = {digits[i / 64], digits[i % 64], 0};
        if (colours[i] == 0xffffffffu)
            std::fprintf(f, "\"%s c None\",\n", code);
        else
            std::fprintf(f, "\"%s c #%06X\",\n", code, (unsigned)colours[i]);
    }
    for (int y = 0; y < size; y++)
        std::fprintf(f, "\"%s\"%s\n", rows[y].c_str(), y + 1 < size ? "," : "");
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

}  // namespace

bool make_icons(const std::string &dir)
{
    bool ok = true;
    for (int i = 0; i < icon_size_count; i++) {
        icon_grid g = grid_for(icon_sizes[i]);
        std::string n = std::to_string(g.size);
        ok = write_png(dir + "/glowmites-mouse_" + n + ".png", g.size, draw_icon(mouse_scene, g)) && ok;
        ok = write_png(dir + "/glowmites-camera_" + n + ".png", g.size, draw_icon(camera_scene, g)) && ok;
    }
    // The windows' own icons, at 32 pixels.
    icon_grid g = grid_for(WINDOW_ICON_SIZE);
    ok = write_xpm(dir + "/glowmites-mouse_window.xpm", "glowmites_mouse_window", g.size, draw_icon(mouse_scene, g)) &&
         ok;
    ok = write_xpm(dir + "/glowmites-camera_window.xpm", "glowmites_camera_window", g.size,
                   draw_icon(camera_scene, g)) &&
         ok;
    // The Windows programs' icons: the same pictures, several sizes in one
    // .ico file each, compiled into the programs as resources.
    for (const char *program : {"mouse", "camera"}) {
        const icon_scene &scene = program[0] == 'm' ? mouse_scene : camera_scene;
        std::vector<ico_picture> pictures;
        for (int i = 0; i < ico_size_count; i++)
            pictures.push_back({ico_sizes[i], draw_icon(scene, grid_for(ico_sizes[i]))});
        ok = write_ico(dir + "/glowmites-" + program + ".ico", pictures) && ok;
    }
    return ok;
}
