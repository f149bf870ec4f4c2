// BMP files in every form the picture and font tests need, written byte by
// byte from the published layout of the headers.
#include "support/bmp_writer.h"

#include <cstdio>

// Builds a complete BMP file in one string. bmp_bytes works out the sizes and the pixel offset
// first, because the file header states them ahead of the parts they describe, then appends
// header, masks, palette, gap and rows in file order. Direct colours pass through put_pixel, which
// calls under_mask when the form uses masks, while palette indices are packed in bmp_bytes itself.
// The put functions append little-endian fields; set16 and set32 overwrite them in finished bytes.
static void put16(std::string &v, unsigned x)
{
    v.push_back((char)(x & 255));
    v.push_back((char)((x >> 8) & 255));
}

static void put32(std::string &v, uint32_t x)
{
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

// An 8-bit channel placed under a mask: its top bits when the mask is
// narrower, shifted up when it is wider.
static uint32_t under_mask(int c, uint32_t mask)
{
    // A zero mask has no lowest set bit, so the search below would never find its end.
    if (!mask)
        return 0;
    // For mask 0x07e0 the loops find shift 5 and width 6; a channel of 255 then becomes 255 >> 2 =
    // 63, and 63 << 5 fills the mask exactly.
    int shift = 0, width = 0;
    while (!(mask >> shift & 1))
        shift++;
    while (shift + width < 32 && (mask >> (shift + width) & 1))
        width++;
    uint32_t v = width <= 8 ? (uint32_t)c >> (8 - width) : (uint32_t)c << (width - 8);
    return (v << shift) & mask;
}

static void put_pixel(std::string &row, const bmp_form &form, int r, int g, int b, int a)
{
    bool masked = form.compression == BMP_MASKS || form.compression == BMP_ALPHA_MASKS;
    if (form.bits == 24) {
        row.push_back((char)b);
        row.push_back((char)g);
        row.push_back((char)r);
        return;
    }
    uint32_t p;
    if (masked)
        p = under_mask(r, form.mask[0]) | under_mask(g, form.mask[1]) | under_mask(b, form.mask[2]) |
            under_mask(a, form.mask[3]);
    else if (form.bits == 16)
        p = (uint32_t)(r >> 3) << 10 | (uint32_t)(g >> 3) << 5 | (uint32_t)(b >> 3);
    else
        p = (uint32_t)b | (uint32_t)g << 8 | (uint32_t)r << 16 | (uint32_t)a << 24;
    if (form.bits == 16)
        put16(row, p);
    else
        put32(row, p);
}

std::string bmp_bytes(const bmp_form &form, const bmp_picture &pic)
{
    const bool core = form.header == 12;
    const int entry = core ? 3 : 4;
    const int colours = form.bits <= 8 ? (int)pic.palette.size() : 0;
    int masks_after = 0;
    // Only a 40-byte header is followed by separate masks. Longer headers hold them inside, and
    // counting them again would put data_at past the real start of the pixels.
    if (form.header == 40 && form.compression == BMP_MASKS)
        masks_after = 12;
    if (form.header == 40 && form.compression == BMP_ALPHA_MASKS)
        masks_after = 16;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 * 4 = 16 bytes, one of them padding.
    const uint32_t row_bytes = (uint32_t)((pic.w * form.bits + 31) / 32 * 4);
    const uint32_t data_at = 14 + form.header + masks_after + colours * entry + form.gap;
    const uint32_t data_size = row_bytes * pic.h;

    std::string out = "BM";
    put32(out, data_at + data_size);
    put32(out, 0);
    put32(out, data_at);
    put32(out, (uint32_t)form.header);
    if (core) {
        put16(out, (unsigned)pic.w);
        put16(out, (unsigned)pic.h);
        put16(out, 1);
        put16(out, (unsigned)form.bits);
    } else {
        put32(out, (uint32_t)pic.w);
        // A negative height, stored in two's complement, is how the format marks rows that run
        // from the top down.
        put32(out, (uint32_t)(form.top_down ? -pic.h : pic.h));
        put16(out, 1);
        put16(out, (unsigned)form.bits);
        put32(out, form.compression);
        put32(out, data_size);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, (uint32_t)colours);
        put32(out, 0);
        if (form.header >= 52)
            for (int i = 0; i < 3; i++)
                put32(out, form.mask[i]);
        if (form.header >= 56)
            put32(out, form.mask[3]);
        if (form.header >= 108) {
            put32(out, 0x73524742);  // 'sRGB': no end points or gamma follow
            for (int i = 0; i < 12; i++)
                put32(out, 0);
        }
        if (form.header >= 124) {
            put32(out, 4);  // rendering intent: pictures
            put32(out, 0);  // no colour profile
            put32(out, 0);
            put32(out, 0);
        }
        for (int i = 0; i < masks_after / 4; i++)
            put32(out, form.mask[i]);
    }
    for (int i = 0; i < colours; i++) {
        out.push_back((char)pic.palette[i][2]);
        out.push_back((char)pic.palette[i][1]);
        out.push_back((char)pic.palette[i][0]);
        if (!core)
            out.push_back(0);
    }
    out.append((size_t)form.gap, '\x5a');
    for (int k = 0; k < pic.h; k++) {
        // In a bottom-up file of 3 rows, the first one written (k = 0) is picture row 2.
        int y = form.top_down ? k : pic.h - 1 - k;
        std::string row;
        if (form.bits <= 8) {
            std::vector<unsigned char> packed(row_bytes, 0);
            for (int x = 0; x < pic.w; x++) {
                int bit = x * form.bits;
                int v = pic.index(x, y) & ((1 << form.bits) - 1);
                // The leftmost pixel takes the highest bits. With 4 bits, x = 0 is shifted by 4
                // and x = 1 by 8 - 4 - 4 = 0, so both share byte 0.
                packed[bit / 8] |= (unsigned char)(v << (8 - form.bits - bit % 8));
            }
            row.assign(packed.begin(), packed.end());
        } else {
            for (int x = 0; x < pic.w; x++) {
                // Alpha starts opaque for colour functions that leave it alone.
                int r, g, b, a = 255;
                pic.colour(x, y, &r, &g, &b, &a);
                put_pixel(row, form, r, g, b, a);
            }
            row.resize(row_bytes, '\0');
        }
        out += row;
    }
    return out;
}

std::string plain_bmp_bytes(const bmp_picture &pic, int paletted_bits)
{
    bmp_form plain = {40, false, paletted_bits ? paletted_bits : 24, BMP_STORED, {0, 0, 0, 0}, 0};
    return bmp_bytes(plain, pic);
}

void set16(std::string *bytes, size_t at, unsigned v)
{
    (*bytes)[at] = (char)(v & 255);
    (*bytes)[at + 1] = (char)((v >> 8) & 255);
}

void set32(std::string *bytes, size_t at, uint32_t v)
{
    set16(bytes, at, v & 0xffff);
    set16(bytes, at + 2, v >> 16);
}

uint32_t get32_at(const std::string &bytes, size_t at)
{
    // Read as unsigned, so that bytes above 127 are not sign-extended into the higher ones.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

