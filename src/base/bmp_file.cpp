// The checked reading of BMP files: the headers checked step by step, and
// the pixels of a checked file spelt out as blue, green and red bytes.
#include "base/bmp_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool bmp_refused(char *why, int why_size, const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(why, why_size, format, args);
    va_end(args);
    return false;
}

static unsigned get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
static uint32_t get32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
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
    long long size;    // bytes in the whole file
    int max_w, max_h;  // the largest picture asked for
    uint32_t header;   // bytes of the header after the file header
    uint32_t compression;
    uint32_t colours_used;  // 0: as many as the pixel size allows
    long long headers_end;  // end of the headers, masks and palette so far
    char *why;
    int why_size;
};

// The file header's signature, then a header of a kind read here, all of
// it inside the file.
static bool check_header_kind(header_check &c)
{
    if (c.got >= 2 && (c.head[0] != 'B' || c.head[1] != 'M'))
        return bmp_refused(c.why, c.why_size, "not a BMP picture");
    if (c.got < FILE_HEADER + 4)
        return bmp_refused(c.why, c.why_size, "truncated: the file ends inside its headers");
    c.header = get32(c.head + 14);
    if (c.header == OS2_HEADER)
        return bmp_refused(c.why, c.why_size, "unreadable: an OS/2 2.x BMP header is not supported");
    if (c.header != CORE_HEADER && c.header != INFO_HEADER && c.header != MASKS_HEADER &&
        c.header != ALPHA_MASKS_HEADER && c.header != V4_HEADER && c.header != V5_HEADER)
        return bmp_refused(c.why, c.why_size, "unreadable: a BMP header of %lu bytes is of no known kind",
                           (unsigned long)c.header);
    if (c.got < FILE_HEADER + c.header)
        return bmp_refused(c.why, c.why_size, "truncated: the file ends inside its headers");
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
        return bmp_refused(c.why, c.why_size, "damaged header: the width is negative (%lld)", l.w);
    if (l.w == 0 || l.h == 0)
        return bmp_refused(c.why, c.why_size, "the picture has no pixels (%lldx%lld)", l.w, l.h);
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
    case STORED: return true;
    case RLE8:
    case RLE4:
        return bmp_refused(c.why, c.why_size,
                           "run-length compressed (RLE) pictures are not supported: save it uncompressed");
    case HOLDS_JPEG:
    case HOLDS_PNG:
        return bmp_refused(c.why, c.why_size, "a BMP holding a %s picture is not supported: save it uncompressed",
                           c.compression == HOLDS_JPEG ? "JPEG" : "PNG");
    case BIT_MASKS:
    case ALPHA_BIT_MASKS: l.masked = true; return true;
    default: return bmp_refused(c.why, c.why_size, "unknown compression (%lu)", (unsigned long)c.compression);
    }
}

// A pixel size read here (masks only on 16 and 32 bits), and no larger a
// picture than asked for.
static bool check_pixel_size(const header_check &c, const bmp_layout &l)
{
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
        return bmp_refused(c.why, c.why_size, "not a BMP picture (unknown pixel size: %d bits)", l.bits);
    if (l.masked && l.bits != 16 && l.bits != 32)
        return bmp_refused(c.why, c.why_size, "damaged header: colour bit masks on a %d-bit picture", l.bits);
    if (l.w > c.max_w || l.h > c.max_h)
        return bmp_refused(c.why, c.why_size, "the picture is %lldx%lld, larger than %dx%d", l.w, l.h, c.max_w,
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
        return bmp_refused(c.why, c.why_size, "truncated: the file ends inside its colour bit masks");
    uint32_t limit = l.bits == 16 ? 0xffffu : 0xffffffffu;
    bool usable = true;
    for (int i = 0; i < 3; i++) {
        l.mask[i] = get32(c.head + PLAIN_HEADERS + 4 * i);
        int shift, width;
        usable = usable && mask_run(l.mask[i], &shift, &width) && (l.mask[i] & ~limit) == 0;
    }
    usable = usable && !(l.mask[0] & l.mask[1]) && !(l.mask[0] & l.mask[2]) && !(l.mask[1] & l.mask[2]);
    if (!usable)
        return bmp_refused(c.why, c.why_size, "unusable colour bit masks (red %#lx, green %#lx, blue %#lx)",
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
        return bmp_refused(c.why, c.why_size, "damaged header: a palette of %lu colours for a %d-bit picture",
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
        return bmp_refused(c.why, c.why_size, "damaged header: the pixels would start at byte %lld, inside the %s",
                           l.data_at, l.data_at < l.palette_at ? "headers" : "palette");
    if (l.data_at > c.size)
        return bmp_refused(c.why, c.why_size, "truncated: %lld bytes, the pixels would start at byte %lld", c.size,
                           l.data_at);
    long long needed = l.data_at + l.row_bytes * l.h;
    if (needed > c.size)
        return bmp_refused(c.why, c.why_size, "truncated: %lld bytes, the picture needs %lld", c.size, needed);
    return true;
}

// Reads the headers in head (the first got bytes of a file of size bytes)
// and checks them, in this order, which decides the reason a file with
// more than one fault is refused for; false with the reason in why.
bool read_bmp_headers(const unsigned char *head, size_t got, long long size, int max_w, int max_h, bmp_layout *out,
                      char *why, int why_size)
{
    header_check c = {head, got, size, max_w, max_h, 0, STORED, 0, 0, why, why_size};
    if (!check_header_kind(c))
        return false;
    read_fields(c, *out);
    return check_size(c, *out) && check_compression(c, *out) && check_pixel_size(c, *out) && read_masks(c, *out) &&
           read_palette_size(c, *out) && check_pixels_inside(c, *out);
}

// Narrower channels repeat their bits down to the last of the 8, which is
// how Allegro's own 5 and 6-bit scales (_rgb_scale_5, _rgb_scale_6) are
// made.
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

void bmp_pixel_bgr(const bmp_layout &l, const unsigned char *palette, const unsigned char *row, long long x,
                   unsigned char *out)
{
    if (l.bits <= 8) {
        const long long bit = x * l.bits;
        const long long index = (row[bit / 8] >> (8 - l.bits - bit % 8)) & ((1 << l.bits) - 1);
        if (index >= l.colours) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        std::memcpy(out, palette + index * l.entry_size, 3);
        return;
    }
    if (l.bits == 24 || (l.bits == 32 && !l.masked)) {
        std::memcpy(out, row + x * (l.bits / 8), 3);
        return;
    }
    // Masked, and 16 bits without masks: 5-5-5.
    const uint32_t p = l.bits == 16 ? get16(row + 2 * x) : get32(row + 4 * x);
    const uint32_t red = l.masked ? l.mask[0] : 0x7c00, green = l.masked ? l.mask[1] : 0x3e0,
                   blue = l.masked ? l.mask[2] : 0x1f;
    out[0] = (unsigned char)channel_8(p, blue);
    out[1] = (unsigned char)channel_8(p, green);
    out[2] = (unsigned char)channel_8(p, red);
}

void bmp_pixels_bgr(const bmp_layout &l, const unsigned char *palette, const unsigned char *rows,
                    std::vector<unsigned char> *bgr)
{
    bgr->assign((size_t)(l.w * l.h * 3), 0);
    for (long long y = 0; y < l.h; y++) {
        const unsigned char *row = rows + (l.top_down ? y : l.h - 1 - y) * l.row_bytes;
        unsigned char *to = bgr->data() + y * l.w * 3;
        for (long long x = 0; x < l.w; x++, to += 3)
            bmp_pixel_bgr(l, palette, row, x, to);
    }
}

bool decode_bmp_bgr(const std::vector<unsigned char> &file, int max_w, int max_h, std::vector<unsigned char> *bgr,
                    int *width, int *height, char *why, int why_size)
{
    bmp_layout l;
    if (!read_bmp_headers(file.data(), file.size(), (long long)file.size(), max_w, max_h, &l, why, why_size))
        return false;
    bmp_pixels_bgr(l, file.data() + l.palette_at, file.data() + l.data_at, bgr);
    *width = (int)l.w;
    *height = (int)l.h;
    return true;
}
