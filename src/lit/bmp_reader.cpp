// The BMP reader behind every picture the game loads: a file's headers
// checked (base/bmp_file.h), its pixels read and handed to Allegro as a
// plain copy (or, in the game's own 24-bit form, decoded here), and the
// reason for every file refused.
#include "lit/bmp_reader.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/bmp_file.h"
#include "base/console.h"
#include "base/memory_file.h"
#include "platform/files.h"

void say_cannot_use(const char *who, const char *file, const char *reason)
{
    std::fprintf(stderr, "%s: cannot use \"%s\": %s\n", who, printable(file).c_str(), reason);
    std::fflush(stderr);
}

static void put16(std::vector<unsigned char> &v, unsigned x)
{
    v.push_back((unsigned char)(x & 255));
    v.push_back((unsigned char)((x >> 8) & 255));
}
static void put32(std::vector<unsigned char> &v, uint32_t x)
{
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

// The plain copy's headers: the file header and a 40-byte info header.
enum { FILE_HEADER = 14, INFO_HEADER = 40, PLAIN_STORED = 0, PLAIN_BIT_MASKS = 3 };

// How a checked file is copied for Allegro.  Pixels Allegro reads as they
// are (paletted, 16 bits uncompressed or with its two 16-bit mask sets, 24
// bits, 32 bits uncompressed) keep their format; other masked pixels are
// spelt out as 8-bit blue, green, red (24 bits from 16, 32 bits from 32).
struct plain_form {
    bool allegro_masks;  // 16 bits with masks Allegro reads itself
    bool spelt_out;
    int bits;
    long long row_bytes;
};

static plain_form plain_form_of(const bmp_layout &l)
{
    plain_form f;
    f.allegro_masks = l.masked && l.bits == 16 && l.mask[2] == 0x1f &&
                      ((l.mask[0] == 0x7c00 && l.mask[1] == 0x3e0) || (l.mask[0] == 0xf800 && l.mask[1] == 0x7e0));
    f.spelt_out = l.masked && !f.allegro_masks;
    f.bits = f.spelt_out && l.bits == 16 ? 24 : l.bits;
    f.row_bytes = f.spelt_out ? (l.w * f.bits + 31) / 32 * 4 : l.row_bytes;
    return f;
}

// The headers, the masks Allegro reads and the palette in 4-byte entries.
static void put_plain_headers(const bmp_layout &l, const plain_form &f, const unsigned char *palette,
                              std::vector<unsigned char> &out)
{
    uint32_t extra = f.allegro_masks ? 12 : 0;
    uint32_t data_at = FILE_HEADER + INFO_HEADER + extra + (uint32_t)l.colours * 4;
    uint32_t data_size = (uint32_t)(f.row_bytes * l.h);
    out.reserve(data_at + data_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, data_at + data_size);
    put32(out, 0);
    put32(out, data_at);
    put32(out, INFO_HEADER);
    put32(out, (uint32_t)l.w);
    put32(out, (uint32_t)l.h);
    put16(out, 1);
    put16(out, (unsigned)f.bits);
    put32(out, f.allegro_masks ? PLAIN_BIT_MASKS : PLAIN_STORED);
    put32(out, data_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, (uint32_t)l.colours);
    put32(out, 0);
    if (f.allegro_masks)
        for (int i = 0; i < 3; i++)
            put32(out, l.mask[i]);
    for (long long i = 0; i < l.colours; i++) {
        const unsigned char *e = palette + i * l.entry_size;
        out.insert(out.end(), e, e + 3);
        out.push_back(0);
    }
}

// The plain copy of a checked file: a 40-byte header, the palette in 4-byte
// entries, rows bottom-up, in the form plain_form_of chooses.
static std::vector<unsigned char> plain_copy(const bmp_layout &l, const unsigned char *palette,
                                             const unsigned char *rows)
{
    const plain_form f = plain_form_of(l);
    std::vector<unsigned char> out;
    put_plain_headers(l, f, palette, out);
    // Picture row y is stored row y of a top-down file, row h - 1 - y of a
    // bottom-up one; the copy stores them bottom-up.
    for (long long y = l.h - 1; y >= 0; y--) {
        const unsigned char *row = rows + (l.top_down ? y : l.h - 1 - y) * l.row_bytes;
        if (!f.spelt_out) {
            out.insert(out.end(), row, row + l.row_bytes);
            continue;
        }
        size_t start = out.size();
        for (long long x = 0; x < l.w; x++) {
            unsigned char bgr[3];
            bmp_pixel_bgr(l, palette, row, x, bgr);
            out.insert(out.end(), bgr, bgr + 3);
            if (f.bits == 32)
                out.push_back(0);
        }
        while ((long long)(out.size() - start) < f.row_bytes)
            out.push_back(0);
    }
    return out;
}

// Reads `bytes` bytes at `at` of f into out (left uncleared: every byte is
// read into); false when the file has fewer.
static bool read_at(FILE *f, long long at, long long bytes, std::unique_ptr<unsigned char[]> *out)
{
    out->reset(new (std::nothrow) unsigned char[bytes > 0 ? (size_t)bytes : 1]);
    if (!*out)
        return false;
    if (bytes == 0)
        return true;
    return std::fseek(f, (long)at, SEEK_SET) == 0 && std::fread(out->get(), 1, (size_t)bytes, f) == (size_t)bytes;
}

// True for the game's own form, 24 bits stored, where Allegro would turn the
// picture into 32 bits on loading (the game's colour depth, with the 24 to
// 32-bit conversion on, as the game and the tests set it).
static bool decoded_here(const bmp_layout &l)
{
    return l.bits == 24 && !l.masked && get_color_depth() == 32 &&
           (get_color_conversion() & COLORCONV_24_TO_32) != 0;
}

// Allegro reads such a picture into a 24-bit bitmap, then converts it pixel
// by pixel with makecol32 of its three bytes; this writes the very pixels
// into the 32-bit bitmap straight from the file's rows.  (tests/lit compares
// the two on pictures of every row padding, either way up.)
static BITMAP *decode_24_to_32(const bmp_layout &l, const unsigned char *rows)
{
    const int w = (int)l.w, h = (int)l.h;
    BITMAP *bmp = create_bitmap_ex(32, w, h);
    if (!bmp)
        return nullptr;
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    for (int y = 0; y < h; y++) {
        const unsigned char *src = rows + (l.top_down ? y : h - 1 - y) * l.row_bytes;
        uint32_t *dst = (uint32_t *)bmp->line[y];
        for (int x = 0; x < w; x++, src += 3)
            dst[x] = ((uint32_t)src[2] << rs) | ((uint32_t)src[1] << gs) | ((uint32_t)src[0] << bs);
    }
    return bmp;
}

// The bitmap of a checked file's palette and rows, with the palette Allegro
// gives with it scaled to 0..255; false with the reason in why.
static bool make_bitmap(const bmp_layout &l, const unsigned char *palette, const unsigned char *rows, picture *out,
                        char *why, int why_size)
{
    PALETTE pal;
    std::memset(pal, 0, sizeof pal);
    BITMAP *bmp = nullptr;
    if (decoded_here(l)) {
        bmp = decode_24_to_32(l, rows);
        // The palette Allegro gives with a picture of more than 8 bits.
        generate_332_palette(pal);
    } else {
        std::vector<unsigned char> plain = plain_copy(l, palette, rows);
        memory_file m = {plain.data(), (long)plain.size(), 0};
        PACKFILE *pf = open_memory_file(&m);
        if (!pf)
            return bmp_refused(why, why_size, "out of memory");
        bmp = load_bmp_pf(pf, pal);
        pack_fclose(pf);
    }
    if (!bmp || bmp->w != l.w || bmp->h != l.h) {
        if (bmp)
            destroy_bitmap(bmp);
        return bmp_refused(why, why_size, "out of memory for a %lldx%lld picture", l.w, l.h);
    }
    out->bmp = bmp;
    for (int i = 0; i < 256; i++) {
        out->palette_rgb[i][0] = (unsigned char)_rgb_scale_6[pal[i].r & 63];
        out->palette_rgb[i][1] = (unsigned char)_rgb_scale_6[pal[i].g & 63];
        out->palette_rgb[i][2] = (unsigned char)_rgb_scale_6[pal[i].b & 63];
    }
    return true;
}

bool read_picture(const char *file, int max_w, int max_h, picture *out, char *why, int why_size)
{
    std::memset(out, 0, sizeof *out);
    if (!file)
        return bmp_refused(why, why_size, "no file name");
    std::string cannot;
    FILE *f = open_plain_file(file, &cannot);
    if (!f)
        return bmp_refused(why, why_size, "%s", cannot.c_str());
    // The largest headers with the masks that may follow a 40-byte one.
    unsigned char head[BMP_HEAD_BYTES];
    size_t got = std::fread(head, 1, sizeof head, f);
    long long size = -1;
    if (!std::ferror(f) && std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0) {
        std::fclose(f);
        return bmp_refused(why, why_size, "cannot be read");
    }
    bmp_layout l;
    if (!read_bmp_headers(head, got, size, max_w, max_h, &l, why, why_size)) {
        std::fclose(f);
        return false;
    }
    std::unique_ptr<unsigned char[]> palette, rows;
    bool read_ok = read_at(f, l.palette_at, l.colours * l.entry_size, &palette) &&
                   read_at(f, l.data_at, l.row_bytes * l.h, &rows);
    std::fclose(f);
    if (!read_ok)
        return bmp_refused(why, why_size, "%s",
                           palette && rows ? "cannot be read (the file changed while it was read?)" : "out of memory");
    return make_bitmap(l, palette.get(), rows.get(), out, why, why_size);
}

bool load_picture(const char *who, const char *file, int max_w, int max_h, picture *out)
{
    char why[200];
    if (read_picture(file, max_w, max_h, out, why, (int)sizeof why))
        return true;
    say_cannot_use(who, file ? file : "(null)", why);
    return false;
}

void release_picture(picture *pic)
{
    if (pic && pic->bmp) {
        destroy_bitmap(pic->bmp);
        pic->bmp = nullptr;
    }
}
