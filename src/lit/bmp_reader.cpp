// The checked BMP reader: the headers of a file checked step by step, its
// pixels read and handed to Allegro as a plain copy (or, in the game's own
// 24-bit form, decoded here), and the reason for every file refused.
#include "lit/bmp_reader.h"

#include <allegro.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/memory_file.h"
#include "platform/files.h"

// Every refusal goes through here: the reason (one line, no newline) into
// why, and false back, so that a check ends with `return refused(...)`.
static bool refused(char *why, int why_size, const char *format, ...) __attribute__((format(printf, 3, 4)));
static bool refused(char *why, int why_size, const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(why, why_size, format, args);
    va_end(args);
    return false;
}

void say_cannot_use(const char *who, const char *file, const char *reason)
{
    std::fprintf(stderr, "%s: cannot use \"%s\": %s\n", who, file, reason);
    std::fflush(stderr);
}

static unsigned get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
static uint32_t get32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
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

// The header kinds: the OS/2 core header, the Windows info header, and the
// info header's later versions, which keep its first 40 bytes and add the
// colour masks (52: red, green, blue; 56: and alpha), colour spaces (108)
// and colour profiles (124).  OS/2's own 64-byte header numbers its
// compressions differently and is not read.
enum {
    FILE_HEADER = 14,
    CORE_HEADER = 12,
    INFO_HEADER = 40,
    MASKS_HEADER = 52,
    ALPHA_MASKS_HEADER = 56,
    OS2_HEADER = 64,
    V4_HEADER = 108,
    V5_HEADER = 124,
    PLAIN_HEADERS = FILE_HEADER + INFO_HEADER,
};

enum { STORED = 0, RLE8 = 1, RLE4 = 2, BIT_MASKS = 3, HOLDS_JPEG = 4, HOLDS_PNG = 5, ALPHA_BIT_MASKS = 6 };

// What the headers of a BMP file say, once every field used is checked.
struct bmp_layout {
    long long w, h;          // both at least 1
    bool top_down;           // rows stored from the top (a negative height)
    int bits;                // 1, 4, 8, 16, 24 or 32
    bool masked;             // colours given by bit masks
    uint32_t mask[3];        // red, green, blue, when masked
    long long colours;       // palette entries, 1 to 8 bits
    int entry_size;          // bytes per palette entry: 3 (core header) or 4
    long long palette_at;    // byte offsets in the file
    long long data_at;
    long long row_bytes;     // rows are padded to four bytes
};

// One set run of bits: the mask's shift and width, or false.
static bool mask_run(uint32_t mask, int *shift, int *width)
{
    if (mask == 0)
        return false;
    int s = 0;
    while (!(mask >> s & 1))
        s++;
    int n = 0;
    while (s + n < 32 && (mask >> (s + n) & 1))
        n++;
    if (s + n < 32 && (mask >> (s + n)) != 0)
        return false;  // a gap: not one run
    *shift = s;
    *width = n;
    return true;
}

// A file's headers while they are checked: its first bytes, what the
// headers say beyond the layout, how far they reach so far, and where a
// refusal's reason goes.
struct header_check {
    const unsigned char *head;  // the first `got` bytes of the file
    size_t got;
    long long size;             // bytes in the whole file
    int max_w, max_h;           // the largest picture asked for
    uint32_t header;            // bytes of the header after the file header
    uint32_t compression;
    uint32_t colours_used;      // 0: as many as the pixel size allows
    long long headers_end;      // end of the headers, masks and palette so far
    char *why;
    int why_size;
};

// The file header's signature, then a header of a kind read here, all of
// it inside the file.
static bool check_header_kind(header_check &c)
{
    if (c.got >= 2 && (c.head[0] != 'B' || c.head[1] != 'M'))
        return refused(c.why, c.why_size, "not a BMP picture");
    if (c.got < FILE_HEADER + 4)
        return refused(c.why, c.why_size, "truncated: the file ends inside its headers");
    c.header = get32(c.head + 14);
    if (c.header == OS2_HEADER)
        return refused(c.why, c.why_size, "unreadable: an OS/2 2.x BMP header is not supported");
    if (c.header != CORE_HEADER && c.header != INFO_HEADER && c.header != MASKS_HEADER &&
        c.header != ALPHA_MASKS_HEADER && c.header != V4_HEADER && c.header != V5_HEADER)
        return refused(c.why, c.why_size, "unreadable: a BMP header of %lu bytes is of no known kind",
                       (unsigned long)c.header);
    if (c.got < FILE_HEADER + c.header)
        return refused(c.why, c.why_size, "truncated: the file ends inside its headers");
    c.headers_end = FILE_HEADER + c.header;
    return true;
}

// Size, pixel size and compression where the header keeps them: the core
// header has 16-bit sizes and neither compression nor a count of colours.
static void read_fields(header_check &c, bmp_layout &l)
{
    std::memset(&l, 0, sizeof l);
    c.compression = STORED;
    c.colours_used = 0;
    if (c.header == CORE_HEADER) {
        l.w = get16(c.head + 18);
        l.h = get16(c.head + 20);
        l.bits = (int)get16(c.head + 24);
        l.entry_size = 3;
        return;
    }
    l.w = (int32_t)get32(c.head + 18);
    l.h = (int32_t)get32(c.head + 22);  // INT_MIN stays exact in 64 bits
    l.bits = (int)get16(c.head + 28);
    c.compression = get32(c.head + 30);
    c.colours_used = get32(c.head + 46);
    l.entry_size = 4;
}

// Some pixels; a negative height means rows stored from the top.
static bool check_size(header_check &c, bmp_layout &l)
{
    if (l.w < 0)
        return refused(c.why, c.why_size, "damaged header: the width is negative (%lld)", l.w);
    if (l.w == 0 || l.h == 0)
        return refused(c.why, c.why_size, "the picture has no pixels (%lldx%lld)", l.w, l.h);
    if (l.h < 0) {
        l.h = -l.h;
        l.top_down = true;
    }
    return true;
}

// Pixels stored as they are or through colour bit masks.
static bool check_compression(header_check &c, bmp_layout &l)
{
    switch (c.compression) {
    case STORED:
        return true;
    case RLE8:
    case RLE4:
        return refused(c.why, c.why_size,
                       "run-length compressed (RLE) pictures are not supported: save it uncompressed");
    case HOLDS_JPEG:
    case HOLDS_PNG:
        return refused(c.why, c.why_size, "a BMP holding a %s picture is not supported: save it uncompressed",
                       c.compression == HOLDS_JPEG ? "JPEG" : "PNG");
    case BIT_MASKS:
    case ALPHA_BIT_MASKS:
        l.masked = true;
        return true;
    default:
        return refused(c.why, c.why_size, "unknown compression (%lu)", (unsigned long)c.compression);
    }
}

// A pixel size read here (masks only on 16 and 32 bits), and no larger a
// picture than asked for.
static bool check_pixel_size(const header_check &c, const bmp_layout &l)
{
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
        return refused(c.why, c.why_size, "not a BMP picture (unknown pixel size: %d bits)", l.bits);
    if (l.masked && l.bits != 16 && l.bits != 32)
        return refused(c.why, c.why_size, "damaged header: colour bit masks on a %d-bit picture", l.bits);
    if (l.w > c.max_w || l.h > c.max_h)
        return refused(c.why, c.why_size, "the picture is %lldx%lld, larger than %dx%d", l.w, l.h, c.max_w,
                       c.max_h);
    return true;
}

// The masks follow a 40-byte header, or lie inside the later ones.  Each
// must be one run of bits inside the pixel, and no two may overlap.
static bool read_masks(header_check &c, bmp_layout &l)
{
    if (!l.masked)
        return true;
    if (c.header == INFO_HEADER)
        c.headers_end += c.compression == ALPHA_BIT_MASKS ? 16 : 12;
    if ((long long)c.got < c.headers_end)
        return refused(c.why, c.why_size, "truncated: the file ends inside its colour bit masks");
    uint32_t limit = l.bits == 16 ? 0xffffu : 0xffffffffu;
    bool usable = true;
    for (int i = 0; i < 3; i++) {
        l.mask[i] = get32(c.head + PLAIN_HEADERS + 4 * i);
        int shift, width;
        usable = usable && mask_run(l.mask[i], &shift, &width) && (l.mask[i] & ~limit) == 0;
    }
    usable = usable && !(l.mask[0] & l.mask[1]) && !(l.mask[0] & l.mask[2]) && !(l.mask[1] & l.mask[2]);
    if (!usable)
        return refused(c.why, c.why_size, "unusable colour bit masks (red %#lx, green %#lx, blue %#lx)",
                       (unsigned long)l.mask[0], (unsigned long)l.mask[1], (unsigned long)l.mask[2]);
    return true;
}

// The palette of a picture of 8 bits or fewer, right after the headers and
// masks; the pixels where the file header says.
static bool read_palette_size(header_check &c, bmp_layout &l)
{
    l.palette_at = c.headers_end;
    l.data_at = get32(c.head + 10);
    if (l.bits > 8)
        return true;
    long long most = 1LL << l.bits;
    if (c.colours_used > most)
        return refused(c.why, c.why_size, "damaged header: a palette of %lu colours for a %d-bit picture",
                       (unsigned long)c.colours_used, l.bits);
    l.colours = c.colours_used ? c.colours_used : most;
    // The core header has no count of colours: its palette is what lies
    // between the headers and the pixels, as OS/2 writers left it.
    if (c.header == CORE_HEADER && l.data_at >= l.palette_at && (l.data_at - l.palette_at) / 3 < most)
        l.colours = (l.data_at - l.palette_at) / 3;
    c.headers_end += l.colours * l.entry_size;
    return true;
}

// The pixels after the headers and palette, every row of them in the file.
static bool check_pixels_inside(const header_check &c, bmp_layout &l)
{
    l.row_bytes = (l.w * l.bits + 31) / 32 * 4;
    if (l.data_at < c.headers_end)
        return refused(c.why, c.why_size, "damaged header: the pixels would start at byte %lld, inside the %s",
                       l.data_at, l.data_at < l.palette_at ? "headers" : "palette");
    if (l.data_at > c.size)
        return refused(c.why, c.why_size, "truncated: %lld bytes, the pixels would start at byte %lld", c.size,
                       l.data_at);
    long long needed = l.data_at + l.row_bytes * l.h;
    if (needed > c.size)
        return refused(c.why, c.why_size, "truncated: %lld bytes, the picture needs %lld", c.size, needed);
    return true;
}

// Reads the headers in head (the first got bytes of a file of size bytes)
// and checks them, in this order, which decides the reason a file with
// more than one fault is refused for; false with the reason in why.
static bool read_headers(const unsigned char *head, size_t got, long long size, int max_w, int max_h,
                         bmp_layout *out, char *why, int why_size)
{
    header_check c = {head, got, size, max_w, max_h, 0, STORED, 0, 0, why, why_size};
    if (!check_header_kind(c))
        return false;
    read_fields(c, *out);
    return check_size(c, *out) && check_compression(c, *out) && check_pixel_size(c, *out) &&
           read_masks(c, *out) && read_palette_size(c, *out) && check_pixels_inside(c, *out);
}

// A channel of mask width bits as 8 bits: wider ones keep their top bits,
// narrower ones repeat their bits down to the last of the 8 (so the
// brightest value is 255), which is how Allegro's own 5 and 6-bit scales
// (_rgb_scale_5, _rgb_scale_6) are made.
static unsigned channel_8(uint32_t pixel, uint32_t mask)
{
    int shift = 0, width = 0;
    mask_run(mask, &shift, &width);
    uint32_t v = (pixel & mask) >> shift;
    if (width >= 8)
        return v >> (width - 8);
    uint32_t out = 0;
    for (int at = 8 - width; at > -width; at -= width)
        out |= at >= 0 ? v << at : v >> -at;
    return out & 255;
}

// The plain copy of a checked file: a 40-byte header, the palette in 4-byte
// entries, rows bottom-up.  Pixels Allegro reads as they are (paletted, 16
// bits uncompressed or with its two 16-bit mask sets, 24 bits, 32 bits
// uncompressed) keep their format; other masked pixels are spelt out as
// 8-bit blue, green, red (24 bits from 16, 32 bits from 32).
static std::vector<unsigned char> plain_copy(const bmp_layout &l, const unsigned char *palette,
                                             const unsigned char *rows)
{
    const int w = (int)l.w, h = (int)l.h;
    bool allegro_masks = l.masked && l.bits == 16 && l.mask[2] == 0x1f &&
                         ((l.mask[0] == 0x7c00 && l.mask[1] == 0x3e0) || (l.mask[0] == 0xf800 && l.mask[1] == 0x7e0));
    bool spelt_out = l.masked && !allegro_masks;
    int bits = spelt_out && l.bits == 16 ? 24 : l.bits;
    long long row_bytes = spelt_out ? ((long long)w * bits + 31) / 32 * 4 : l.row_bytes;
    uint32_t extra = allegro_masks ? 12 : 0;
    uint32_t data_at = PLAIN_HEADERS + extra + (uint32_t)l.colours * 4;
    uint32_t data_size = (uint32_t)(row_bytes * h);

    std::vector<unsigned char> out;
    out.reserve(data_at + data_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, data_at + data_size);
    put32(out, 0);
    put32(out, data_at);
    put32(out, INFO_HEADER);
    put32(out, (uint32_t)w);
    put32(out, (uint32_t)h);
    put16(out, 1);
    put16(out, (unsigned)bits);
    put32(out, allegro_masks ? BIT_MASKS : STORED);
    put32(out, data_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, (uint32_t)l.colours);
    put32(out, 0);
    if (allegro_masks)
        for (int i = 0; i < 3; i++)
            put32(out, l.mask[i]);
    for (long long i = 0; i < l.colours; i++) {
        const unsigned char *e = palette + i * l.entry_size;
        out.push_back(e[0]);
        out.push_back(e[1]);
        out.push_back(e[2]);
        out.push_back(0);
    }
    // Picture row y is stored row y of a top-down file, row h - 1 - y of a
    // bottom-up one; the copy stores them bottom-up.
    for (int y = h - 1; y >= 0; y--) {
        const unsigned char *row = rows + (l.top_down ? y : h - 1 - y) * l.row_bytes;
        if (!spelt_out) {
            out.insert(out.end(), row, row + l.row_bytes);
            continue;
        }
        size_t start = out.size();
        for (int x = 0; x < w; x++) {
            uint32_t p = l.bits == 16 ? get16(row + 2 * x) : get32(row + 4 * x);
            out.push_back((unsigned char)channel_8(p, l.mask[2]));
            out.push_back((unsigned char)channel_8(p, l.mask[1]));
            out.push_back((unsigned char)channel_8(p, l.mask[0]));
            if (bits == 32)
                out.push_back(0);
        }
        while ((long long)(out.size() - start) < row_bytes)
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
            return refused(why, why_size, "out of memory");
        bmp = load_bmp_pf(pf, pal);
        pack_fclose(pf);
    }
    if (!bmp || bmp->w != l.w || bmp->h != l.h) {
        if (bmp)
            destroy_bitmap(bmp);
        return refused(why, why_size, "out of memory for a %lldx%lld picture", l.w, l.h);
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
        return refused(why, why_size, "no file name");
    std::string cannot;
    FILE *f = open_plain_file(file, &cannot);
    if (!f)
        return refused(why, why_size, "%s", cannot.c_str());
    // The largest headers with the masks that may follow a 40-byte one.
    unsigned char head[FILE_HEADER + V5_HEADER + 16];
    size_t got = std::fread(head, 1, sizeof head, f);
    long long size = -1;
    if (!std::ferror(f) && std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0) {
        std::fclose(f);
        return refused(why, why_size, "cannot be read");
    }
    bmp_layout l;
    if (!read_headers(head, got, size, max_w, max_h, &l, why, why_size)) {
        std::fclose(f);
        return false;
    }
    std::unique_ptr<unsigned char[]> palette, rows;
    bool read_ok = read_at(f, l.palette_at, l.colours * l.entry_size, &palette) &&
                   read_at(f, l.data_at, l.row_bytes * l.h, &rows);
    std::fclose(f);
    if (!read_ok)
        return refused(why, why_size, "%s",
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
