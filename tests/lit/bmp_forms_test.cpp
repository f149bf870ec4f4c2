// The BMP forms a person can make load as the same picture as the plain
// file the game's generator writes (40-byte header, bottom-up, 24 bits), and
// every file still refused is refused before Allegro sees it, with its
// reason, and without a crash.
#include "support/bmp_writer.h"
#include "base/bmp_file.h"
#include "lit/hd_image.h"
#include "lit/lit_test.h"
#include "lit/picture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t RGB_MASKS[4] = {0xff0000, 0xff00, 0xff, 0};
const uint32_t RGBA_MASKS[4] = {0xff0000, 0xff00, 0xff, 0xff000000};
const uint32_t ABGR_MASKS[4] = {0xff, 0xff00, 0xff0000, 0xff000000};  // red in the first byte
const uint32_t M565[4] = {0xf800, 0x7e0, 0x1f, 0};
const uint32_t M1555[4] = {0x7c00, 0x3e0, 0x1f, 0x8000};
const uint32_t M4444[4] = {0xf00, 0xf0, 0xf, 0xf000};

// Odd width, so that every pixel size needs row padding; pink (the mask
// colour) on a diagonal pattern, with a full alpha there like any other
// pixel of an opaque picture.
const int W = 13, H = 7;

bool is_pink(int x, int y) { return (x + 2 * y) % 5 == 0; }

void colour_at(int x, int y, int *r, int *g, int *b, int *a)
{
    if (is_pink(x, y)) {
        *r = 255, *g = 0, *b = 255, *a = 255;
        return;
    }
    *r = (x * 37 + y * 11) % 256;
    *g = (x * 5 + y * 53) % 256;
    *b = (x * x + 3 * y) % 256;
    *a = (x * y * 29 + 1) % 256;
}

bmp_picture direct_picture()
{
    bmp_picture p;
    p.w = W;
    p.h = H;
    p.colour = colour_at;
    return p;
}

bmp_picture paletted_picture(int colours)
{
    bmp_picture p;
    p.w = W;
    p.h = H;
    p.index = [colours](int x, int y) { return (x * 3 + y * 7) % colours; };
    for (int i = 0; i < colours; i++)
        p.palette.push_back({(i * 7) % 256, (i * 13) % 256, 255 - i});
    p.palette[1] = {255, 0, 255};
    return p;
}

struct depth_form {
    const char *name;
    int bits;
    uint32_t compression;
    const uint32_t *masks;  // null: none
    int colours;            // paletted: palette entries
};

const depth_form DEPTHS[] = {
    {"24-bit", 24, BMP_STORED, nullptr, 0},
    {"32-bit", 32, BMP_STORED, nullptr, 0},
    {"32-bit masks", 32, BMP_MASKS, RGB_MASKS, 0},
    {"32-bit masks and alpha", 32, BMP_MASKS, RGBA_MASKS, 0},
    {"32-bit red-first masks and alpha", 32, BMP_MASKS, ABGR_MASKS, 0},
    {"16-bit 5-5-5", 16, BMP_STORED, nullptr, 0},
    {"16-bit 5-6-5 masks", 16, BMP_MASKS, M565, 0},
    {"16-bit 1-5-5-5 masks", 16, BMP_MASKS, M1555, 0},
    {"16-bit 4-4-4-4 masks", 16, BMP_MASKS, M4444, 0},
    {"8-bit paletted", 8, BMP_STORED, nullptr, 256},
    {"8-bit, 20 colours", 8, BMP_STORED, nullptr, 20},
    {"4-bit paletted", 4, BMP_STORED, nullptr, 16},
    {"1-bit paletted", 1, BMP_STORED, nullptr, 2},
};

struct form_case {
    std::string name;
    bmp_form form;
    bmp_picture pic;
    std::string plain;  // the same picture written the plain way
};

// The plain way: 24 bits for 24 and 32-bit pictures, as the generator
// writes them; a 40-byte bottom-up file of the same pixel size otherwise.
std::string plain_for(const depth_form &d, const bmp_picture &pic)
{
    if (d.bits >= 24)
        return plain_bmp_bytes(pic, 0);
    bmp_form same = {40, false, d.bits, d.compression, {0, 0, 0, 0}, 0};
    if (d.masks)
        std::memcpy(same.mask, d.masks, sizeof same.mask);
    same.mask[3] = 0;
    return bmp_bytes(same, pic);
}

std::vector<form_case> form_cases()
{
    std::vector<form_case> out;
    const int headers[] = {12, 40, 52, 56, 108, 124};
    for (int header : headers)
        for (int top_down = 0; top_down < 2; top_down++)
            for (const depth_form &d : DEPTHS) {
                bool alpha = d.masks && d.masks[3];
                if (header == 12 && (top_down || d.masks || d.bits == 16 || d.bits == 32))
                    continue;  // the core header: bottom-up, 1, 4, 8 or 24 bits
                if (header == 52 && alpha)
                    continue;  // no alpha mask in this header
                bmp_form f = {header, top_down != 0, d.bits, d.compression, {0, 0, 0, 0}, 0};
                if (d.masks)
                    std::memcpy(f.mask, d.masks, sizeof f.mask);
                if (header == 40 && alpha)
                    f.compression = BMP_ALPHA_MASKS;
                bmp_picture pic = d.colours ? paletted_picture(d.colours) : direct_picture();
                std::string name = std::to_string(header) + "-byte header, " +
                                   (top_down ? "top-down, " : "bottom-up, ") + d.name;
                out.push_back({name, f, pic, plain_for(d, pic)});
            }
    // A palette and a gap before the pixels: the data offset is obeyed.
    bmp_form gap = {124, true, 24, BMP_STORED, {0, 0, 0, 0}, 37};
    out.push_back({"124-byte header, top-down, 24-bit, pixels 37 bytes past the headers", gap, direct_picture(),
                   plain_bmp_bytes(direct_picture(), 0)});
    return out;
}

class BmpForms : public LitTest {};

bool same_pixels(BITMAP *a, BITMAP *b, std::string *where)
{
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
        *where = "size or depth";
        return false;
    }
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y)) {
                *where = std::to_string(x) + "," + std::to_string(y);
                return false;
            }
    return true;
}

// Allegro 4's own reader: 12 and 40-byte headers stored bottom-up, its
// three mask sets only.
bool allegro_reads(const bmp_form &f)
{
    if ((f.header != 12 && f.header != 40) || f.top_down || f.compression == BMP_ALPHA_MASKS)
        return false;
    if (f.compression != BMP_MASKS)
        return true;
    const uint32_t r = f.mask[0], b = f.mask[2];
    return (b == 0x1f && (r == 0x7c00 || r == 0xf800)) || (b == 0xff && r == 0xff0000);
}

}  // namespace

TEST_F(BmpForms, EveryFormLoadsAsThePlainFile)
{
    std::vector<form_case> cases = form_cases();
    EXPECT_GT(cases.size(), 100u);
    int compared_with_allegro = 0;
    for (const form_case &c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("form.bmp", bmp_bytes(c.form, c.pic));
        write_bytes("plain.bmp", c.plain);
        picture got, want;
        testing::internal::CaptureStderr();
        bool got_ok = load_picture("test", "form.bmp", 640, 80, &got);
        bool want_ok = load_picture("test", "plain.bmp", 640, 80, &want);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(got_ok && want_ok) << err;
        EXPECT_EQ("", err);
        EXPECT_EQ(32, bitmap_color_depth(got.bmp));
        std::string where;
        EXPECT_TRUE(same_pixels(got.bmp, want.bmp, &where)) << "first difference at " << where;
        // The mask colour stays where the picture is pink, whatever its alpha.
        if (!c.pic.palette.size() && c.form.bits >= 24) {
            EXPECT_EQ(bitmap_mask_color(got.bmp), getpixel(got.bmp, 0, 0));
        }
        // The forms Allegro read before: the same picture as its own reader
        // gives, so nothing that loaded has changed.
        if (allegro_reads(c.form)) {
            PALETTE pal;
            BITMAP *old = load_bmp("form.bmp", pal);
            ASSERT_NE(nullptr, old);
            EXPECT_TRUE(same_pixels(got.bmp, old, &where)) << "Allegro's own reader differs at " << where;
            destroy_bitmap(old);
            compared_with_allegro++;
        }
        release_picture(&got);
        release_picture(&want);
    }
    EXPECT_EQ(14, compared_with_allegro);  // 40-byte header: 9 forms; 12-byte: 5
}

// The same checked reading gives a camera's picture series its pixels, as
// blue, green and red bytes: for every direct-colour form whose pixels the
// reader spells out, the colours the loaded picture has.  (Allegro converts
// 15 and 16-bit pixels itself, shifting each channel up without filling its
// low bits, where the series scales them to full brightness; a paletted
// picture loads through Allegro's 6-bit palette, where the series keeps its
// palette's 8 bits, as OpenCV reads them.)
TEST_F(BmpForms, EveryDirectFormDecodesToTheLoadedColours)
{
    int compared = 0;
    for (const form_case &c : form_cases()) {
        const uint32_t red = c.form.mask[0], blue = c.form.mask[2];
        const bool allegro_converts = c.form.bits == 16 && (c.form.compression == BMP_STORED ||
                                                            (blue == 0x1f && (red == 0x7c00 || red == 0xf800)));
        if (c.form.bits < 16 || allegro_converts)
            continue;
        SCOPED_TRACE(c.name);
        const std::string bytes = bmp_bytes(c.form, c.pic);
        write_bytes("form.bmp", bytes);
        picture loaded;
        ASSERT_TRUE(load_picture("test", "form.bmp", 640, 80, &loaded));
        std::vector<unsigned char> bgr;
        int w = 0, h = 0;
        char why[200] = "";
        ASSERT_TRUE(decode_bmp_bgr(std::vector<unsigned char>(bytes.begin(), bytes.end()), 640, 80, &bgr, &w, &h, why,
                                   sizeof why))
            << why;
        ASSERT_EQ(w, loaded.bmp->w);
        ASSERT_EQ(h, loaded.bmp->h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int colour = getpixel(loaded.bmp, x, y);
                const unsigned char *p = &bgr[((size_t)y * w + x) * 3];
                ASSERT_EQ(p[0], getb32(colour)) << x << "," << y;
                ASSERT_EQ(p[1], getg32(colour)) << x << "," << y;
                ASSERT_EQ(p[2], getr32(colour)) << x << "," << y;
            }
        release_picture(&loaded);
        compared++;
    }
    EXPECT_GT(compared, 50);
}

// The game's own form (24 bits stored) is decoded by our reader itself when
// the picture ends up in 32 bits; it must give the very pixels and palette
// Allegro's reader gives, at every row padding, either way up, and whatever
// the colour depth and conversion say (other settings go to Allegro).
struct decoding_case {
    int w, h;
    int depth, conversion;
};

TEST_F(BmpForms, GameFormDecodesAsAllegrosReaderDoes)
{
    const decoding_case cases[] = {
        {1, 1, 32, COLORCONV_TOTAL},   {2, 3, 32, COLORCONV_TOTAL},   {3, 2, 32, COLORCONV_TOTAL},
        {4, 5, 32, COLORCONV_TOTAL},   {5, 1, 32, COLORCONV_TOTAL},   {7, 4, 32, COLORCONV_TOTAL},
        {640, 80, 32, COLORCONV_TOTAL}, {13, 7, 32, COLORCONV_NONE},  {13, 7, 16, COLORCONV_TOTAL},
        {13, 7, 24, COLORCONV_TOTAL},  {13, 7, 32, COLORCONV_TOTAL & ~COLORCONV_24_TO_32},
    };
    unsigned seed = 5;
    for (const decoding_case &k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " at depth " + std::to_string(k.depth) +
                     ", conversion " + std::to_string(k.conversion));
        // Random bytes with the mask colour and its near neighbours sprinkled in.
        std::vector<int> bytes(k.w * k.h * 3);
        for (int &b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = (int)(seed >> 24);
        }
        for (int i = 0; i < k.w * k.h; i += 3) {
            bytes[3 * i] = 255;
            bytes[3 * i + 1] = (i / 3) % 2;
            bytes[3 * i + 2] = 255;
        }
        bmp_picture pic;
        pic.w = k.w;
        pic.h = k.h;
        pic.colour = [&bytes, &k](int x, int y, int *r, int *g, int *b, int *a) {
            const int *p = &bytes[3 * (y * k.w + x)];
            *r = p[0], *g = p[1], *b = p[2], *a = 255;
        };
        write_bytes("bottom_up.bmp", plain_bmp_bytes(pic, 0));
        bmp_form top_down = {124, true, 24, BMP_STORED, {0, 0, 0, 0}, 0};
        write_bytes("top_down.bmp", bmp_bytes(top_down, pic));
        set_color_depth(k.depth);
        set_color_conversion(k.conversion);
        PALETTE want_pal;
        std::memset(want_pal, 0, sizeof want_pal);
        BITMAP *want = load_bmp("bottom_up.bmp", want_pal);
        picture got[2];
        bool got_ok = load_picture("test", "bottom_up.bmp", 640, 80, &got[0]) &&
                      load_picture("test", "top_down.bmp", 640, 80, &got[1]);
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL);
        ASSERT_TRUE(want && got_ok);
        for (const picture &g : got) {
            ASSERT_EQ(bitmap_color_depth(want), bitmap_color_depth(g.bmp));
            ASSERT_TRUE(g.bmp->w == want->w && g.bmp->h == want->h);
            const int row_bytes = want->w * ((bitmap_color_depth(want) + 7) / 8);
            for (int y = 0; y < want->h; y++)
                ASSERT_EQ(0, std::memcmp(g.bmp->line[y], want->line[y], row_bytes)) << "row " << y;
            for (int i = 0; i < 256; i++) {
                ASSERT_EQ(_rgb_scale_6[want_pal[i].r & 63], g.palette_rgb[i][0]) << i;
                ASSERT_EQ(_rgb_scale_6[want_pal[i].g & 63], g.palette_rgb[i][1]) << i;
                ASSERT_EQ(_rgb_scale_6[want_pal[i].b & 63], g.palette_rgb[i][2]) << i;
            }
        }
        destroy_bitmap(want);
        release_picture(&got[0]);
        release_picture(&got[1]);
    }
}

// Masks narrower than 8 bits are scaled to 0..255 by repeating their bits:
// the scale Allegro itself uses for 5 and 6 bits.
TEST_F(BmpForms, NarrowMasksScaleToFullRange)
{
    for (int v = 0; v < 32; v++)
        ASSERT_EQ(_rgb_scale_5[v], v << 3 | v >> 2) << v;
    for (int v = 0; v < 64; v++)
        ASSERT_EQ(_rgb_scale_6[v], v << 2 | v >> 4) << v;
    bmp_form f = {108, true, 16, BMP_MASKS, {0xf00, 0xf0, 0xf, 0xf000}, 0};
    write_bytes("4444.bmp", bmp_bytes(f, direct_picture()));
    picture p;
    ASSERT_TRUE(load_picture("test", "4444.bmp", 640, 80, &p));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int r, g, b, a;
            colour_at(x, y, &r, &g, &b, &a);
            rgb want = {(r >> 4) * 17, (g >> 4) * 17, (b >> 4) * 17};
            ASSERT_EQ(want, rgb_at(p.bmp, x, y)) << x << "," << y;
        }
    release_picture(&p);
}

// What the lit pictures are made of: texels and normals of a top-down
// 124-byte pair equal those of the plain pair, bit for bit.
TEST_F(BmpForms, LitPictureFromNewerFilesEqualsThePlainOne)
{
    bmp_picture colour = direct_picture();
    bmp_picture bump = direct_picture();
    bump.w = colour.w = 9;
    bump.h = colour.h = 1;  // the bump picture that once asked for 2^64 bytes
    bmp_form v5 = {124, true, 32, BMP_MASKS, {0xff0000, 0xff00, 0xff, 0xff000000}, 0};
    bmp_form v4 = {108, true, 24, BMP_STORED, {0, 0, 0, 0}, 0};
    write_bytes("new_c.bmp", bmp_bytes(v5, colour));
    write_bytes("new_b.bmp", bmp_bytes(v4, bump));
    write_bytes("old_c.bmp", plain_bmp_bytes(colour, 0));
    write_bytes("old_b.bmp", plain_bmp_bytes(bump, 0));
    hd_image *got = load_hd("new_c.bmp", "new_b.bmp");
    hd_image *want = load_hd("old_c.bmp", "old_b.bmp");
    ASSERT_TRUE(got && want);
    EXPECT_EQ(0, std::memcmp(got->pixels, want->pixels, sizeof(texel) * HD_IMAGE_COLS * HD_IMAGE_ROWS));
    EXPECT_EQ(0, std::memcmp(got->normals, want->normals, sizeof(normal) * HD_IMAGE_COLS * HD_IMAGE_ROWS));
    std::string where;
    EXPECT_TRUE(same_pixels(got->overlay, want->overlay, &where)) << where;
    destroy_hd(got);
    destroy_hd(want);
}

// A plain sprite is drawn from its colour strip with masked_blit: the strip
// stays a bitmap of the game's depth, transparent where it is pink.
TEST_F(BmpForms, PlainSpriteFromA32BitStripKeepsItsMaskColour)
{
    bmp_form v5 = {124, true, 32, BMP_MASKS, {0xff0000, 0xff00, 0xff, 0xff000000}, 0};
    write_bytes("strip_c.bmp", bmp_bytes(v5, direct_picture()));
    write_bytes("plain_c.bmp", plain_bmp_bytes(direct_picture(), 0));
    hd_sprite *got = load_hd_sprite("strip_c.bmp", "strip_c.bmp", 0, 0, 0, 1.0f, 0, 1, 1);
    hd_sprite *want = load_hd_sprite("plain_c.bmp", "plain_c.bmp", 0, 0, 0, 1.0f, 0, 1, 1);
    ASSERT_TRUE(got && want && got->plain && want->plain);
    std::string where;
    EXPECT_TRUE(same_pixels(got->plain, want->plain, &where)) << where;
    EXPECT_EQ(32, bitmap_color_depth(got->plain));
    BITMAP *back = create_bitmap(W, H);
    clear_to_color(back, makecol(1, 2, 3));
    masked_blit(got->plain, back, 0, 0, 0, 0, W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            EXPECT_EQ(is_pink(x, y), rgb_at(back, x, y) == (rgb{1, 2, 3})) << x << "," << y;
    destroy_bitmap(back);
    destroy_hd_sprite(got);
    destroy_hd_sprite(want);
}

// ---- refused files -----------------------------------------------------------

namespace {

struct refused_case {
    const char *name;
    std::string bytes;
    const char *reason;  // words of the reason
};

std::string good24() { return plain_bmp_bytes(direct_picture(), 0); }
std::string good8() { return plain_bmp_bytes(paletted_picture(256), 8); }
std::string with32(std::string b, size_t at, uint32_t v)
{
    set32(&b, at, v);
    return b;
}
std::string with16(std::string b, size_t at, unsigned v)
{
    set16(&b, at, v);
    return b;
}
std::string masked(int bits, const uint32_t masks[4], int header = 40)
{
    bmp_form f = {header, false, bits, BMP_MASKS, {masks[0], masks[1], masks[2], masks[3]}, 0};
    return bmp_bytes(f, direct_picture());
}

// Header field offsets in the file.
enum { DATA_AT = 10, HEADER_SIZE = 14, WIDTH = 18, HEIGHT = 22, BITS = 28, COMPRESSION = 30, COLOURS = 46 };

std::vector<refused_case> refused_cases()
{
    const uint32_t zero_red[4] = {0, 0xff00, 0xff, 0};
    const uint32_t overlapping[4] = {0xff0000, 0xffff00, 0xff, 0};
    const uint32_t gapped[4] = {0xf0f000, 0xf00, 0xff, 0};
    const uint32_t beyond16[4] = {0x1f0000, 0x7e0, 0x1f, 0};
    std::string g = good24();
    std::vector<refused_case> c = {
        {"empty", "", "truncated"},
        {"not a BMP", "PK" + g.substr(2), "not a BMP picture"},
        {"cut in the headers", g.substr(0, 40), "truncated: the file ends inside its headers"},
        {"cut in the pixels", g.substr(0, g.size() - 10), "truncated: 324 bytes, the picture needs 334"},
        {"cut in the masks", masked(32, RGB_MASKS).substr(0, 60), "truncated: the file ends inside its colour bit masks"},
        {"cut in the palette", good8().substr(0, 154), "truncated: 154 bytes, the pixels would start at byte 1078"},
        {"absurd size", with32(with32(g, WIDTH, 100000), HEIGHT, 100000), "the picture is 100000x100000, larger than 640x80"},
        {"largest size", with32(with32(g, WIDTH, 0x7fffffff), HEIGHT, 0x80000000), "2147483647x2147483648, larger"},
        {"zero width", with32(g, WIDTH, 0), "the picture has no pixels (0x7)"},
        {"zero height", with32(g, HEIGHT, 0), "the picture has no pixels (13x0)"},
        {"negative width", with32(g, WIDTH, (uint32_t)-13), "the width is negative (-13)"},
        {"INT_MIN height", with32(g, HEIGHT, 0x80000000), "the picture is 13x2147483648, larger than 640x80"},
        {"tall top-down", with32(g, HEIGHT, (uint32_t)-81), "the picture is 13x81, larger than 640x80"},
        {"core header, no width", with16(with32(g, HEADER_SIZE, 12), WIDTH, 0), "no pixels"},
        {"unknown compression", with32(g, COMPRESSION, 7), "unknown compression (7)"},
        {"CMYK compression", with32(g, COMPRESSION, 11), "unknown compression (11)"},
        {"RLE8", with32(good8(), COMPRESSION, 1), "run-length compressed (RLE)"},
        {"RLE4", with32(with16(good8(), BITS, 4), COMPRESSION, 2), "run-length compressed (RLE)"},
        {"JPEG inside", with32(with16(g, BITS, 0), COMPRESSION, 4), "holding a JPEG picture"},
        {"PNG inside", with32(with16(g, BITS, 0), COMPRESSION, 5), "holding a PNG picture"},
        {"data offset inside the headers", with32(g, DATA_AT, 20), "would start at byte 20, inside the headers"},
        {"data offset zero", with32(g, DATA_AT, 0), "inside the headers"},
        {"data offset inside the palette", with32(good8(), DATA_AT, 94), "would start at byte 94, inside the palette"},
        {"data offset beyond the file", with32(g, DATA_AT, 5000), "truncated: 334 bytes, the pixels would start at byte 5000"},
        {"data offset near 4 GB", with32(g, DATA_AT, 0xfffffff0), "the pixels would start at byte 4294967280"},
        {"unknown header kind", with32(g, HEADER_SIZE, 77), "unreadable: a BMP header of 77 bytes"},
        {"no header", with32(g, HEADER_SIZE, 0), "a BMP header of 0 bytes"},
        {"absurd header", with32(g, HEADER_SIZE, 0xffffffff), "a BMP header of 4294967295 bytes"},
        {"OS/2 2.x header", with32(g, HEADER_SIZE, 64), "an OS/2 2.x BMP header"},
        {"header past the end", with32(g.substr(0, 100), HEADER_SIZE, 124), "truncated: the file ends inside its headers"},
        {"7 bits", with16(g, BITS, 7), "unknown pixel size: 7 bits"},
        {"no bits", with16(g, BITS, 0), "unknown pixel size: 0 bits"},
        {"64 bits", with16(g, BITS, 64), "unknown pixel size: 64 bits"},
        {"masks on 24 bits", with32(g, COMPRESSION, 3), "colour bit masks on a 24-bit picture"},
        {"masks on 8 bits", with32(good8(), COMPRESSION, 3), "colour bit masks on a 8-bit picture"},
        {"no red mask", masked(32, zero_red, 124), "unusable colour bit masks (red 0, green 0xff00, blue 0xff)"},
        {"overlapping masks", masked(32, overlapping, 108), "unusable colour bit masks"},
        {"mask with a gap", masked(32, gapped, 56), "unusable colour bit masks"},
        {"16-bit mask past 16 bits", masked(16, beyond16), "unusable colour bit masks"},
        {"300 colours", with32(good8(), COLOURS, 300), "a palette of 300 colours for a 8-bit picture"},
        {"17 colours for 4 bits", with32(with16(good8(), BITS, 4), COLOURS, 17), "a palette of 17 colours for a 4-bit"},
        {"absurd colours", with32(good8(), COLOURS, 0xffffffff), "a palette of 4294967295 colours"},
    };
    return c;
}

}  // namespace

TEST_F(BmpForms, RefusedFilesNameTheirReasonAndReleaseEverything)
{
    for (const refused_case &c : refused_cases()) {
        SCOPED_TRACE(c.name);
        write_bytes("refused.bmp", c.bytes);
        picture p;
        testing::internal::CaptureStderr();
        bool ok = load_picture("test", "refused.bmp", 640, 80, &p);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_EQ(nullptr, p.bmp);
        EXPECT_EQ(0, err.find("test: cannot use \"refused.bmp\": ")) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        EXPECT_NE(std::string::npos, err.find(c.reason)) << err;
        if (ok)
            release_picture(&p);
    }
}

// Every byte of the headers set to each of a few telling values: whatever
// the load gives, it gives it without a crash (the sanitizer build reports
// any read past an end), and a picture that loads is of an allowed size.
TEST_F(BmpForms, DamagedHeaderBytesNeverCrash)
{
    const std::string bases[] = {good24(), good8(), masked(32, RGBA_MASKS, 124), masked(16, M565)};
    const unsigned char values[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
    int loaded = 0, refused = 0;
    testing::internal::CaptureStderr();
    for (const std::string &base : bases)
        for (size_t at = 0; at < 14 + 124 && at < base.size(); at++)
            for (unsigned char v : values) {
                std::string b = base;
                b[at] = (char)v;
                write_bytes("damaged.bmp", b);
                picture p;
                if (load_picture("test", "damaged.bmp", 640, 80, &p)) {
                    EXPECT_TRUE(p.bmp->w >= 1 && p.bmp->w <= 640 && p.bmp->h >= 1 && p.bmp->h <= 80);
                    release_picture(&p);
                    loaded++;
                } else {
                    refused++;
                }
            }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    // One line for each refusal.
    EXPECT_EQ(refused, std::count(err.begin(), err.end(), '\n'));
}

// The files kept from probing the game: each once crashed or was refused
// for a wrong reason.
TEST_F(BmpForms, KeptReproducersLoadOrAreRefusedForTheirReason)
{
    struct kept {
        const char *file;
        const char *reason;  // null: loads
        int w, h;
    } files[] = {
        {"top_down_9x1_b.bmp", nullptr, 9, 1},
        {"v5_32bit_alpha_c.bmp", nullptr, 13, 7},
        {"int_min_height.bmp", "the picture is 9x2147483648, larger than 640x80", 0, 0},
        {"rle8_overrun.bmp", "run-length compressed (RLE)", 0, 0},
    };
    for (const kept &k : files) {
        SCOPED_TRACE(k.file);
        std::string name = std::string(GLOW_BAD_PICTURES) + "/" + k.file;
        picture p;
        testing::internal::CaptureStderr();
        bool ok = load_picture("test", name.c_str(), 640, 80, &p);
        std::string err = testing::internal::GetCapturedStderr();
        if (!k.reason) {
            ASSERT_TRUE(ok) << err;
            EXPECT_EQ(k.w, p.bmp->w);
            EXPECT_EQ(k.h, p.bmp->h);
            release_picture(&p);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(std::string::npos, err.find(k.reason)) << err;
        }
    }
}
