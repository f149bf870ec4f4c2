// The checked font loader: good grid fonts load as load_bitmap_font loads
// them (the game's generated font included), and damaged, non-grid and
// truncated files give no font and one line naming the file, never a crash.
#include "state/state.h"
#include "support/bmp_writer.h"
#include "support/scratch.h"
#include "support/headless.h"
#include "text/font_file.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A grid font picture of `glyphs` cells, 16 to a row: frames of colour 255
// (8-bit) or yellow, pink background, white ink in a pattern of each glyph's
// own.  Cells are 2 to 5 columns wide and 9 rows high.
bmp_picture grid_font(int glyphs, bool paletted)
{
    const int per_row = 16, cell_h = 9;
    // Widths repeat every 4 glyphs and a row holds 16, so each full row is as wide as the first
    // and w can be taken from that row alone: 16 glyphs give 1 + 4 * (3 + 4 + 5 + 6) = 73.
    auto width = [](int i) { return 2 + i % 4; };
    int w = 1;
    for (int i = 0; i < std::min(glyphs, per_row); i++)
        w += width(i) + 1;
    // Rounded up, so 95 glyphs take 6 rows (h = 61) with 15 cells in the last. The grid starts out
    // all frame and cells are cut into it, which leaves the unused places of a short last row
    // solid frame, not empty cells.
    int rows = (glyphs + per_row - 1) / per_row;
    int h = 1 + rows * (cell_h + 1);
    // 0: background, 1: ink, 2: frame.
    auto kind = std::make_shared<std::vector<int>>((size_t)w * h, 2);
    for (int i = 0; i < glyphs; i++) {
        int x0 = 1, y0 = 1 + i / per_row * (cell_h + 1);
        // Adds up the cells to the left in the same row. Glyph 18 is the third of row 1: x0 = 1 +
        // 3 + 4 = 8, y0 = 11. Glyph 0, the space, gets no ink.
        for (int k = i / per_row * per_row; k < i; k++)
            x0 += width(k) + 1;
        for (int y = 0; y < cell_h; y++)
            for (int x = 0; x < width(i); x++)
                (*kind)[(size_t)(y0 + y) * w + x0 + x] = i > 0 && (x * 3 + y + i) % 4 == 0 ? 1 : 0;
    }
    bmp_picture p;
    p.w = w;
    p.h = h;
    if (paletted) {
        p.palette.assign(256, {0, 0, 0});
        p.palette[0] = {255, 0, 255};
        p.palette[1] = {20, 200, 40};
        p.palette[255] = {255, 255, 0};
        // The lambdas share ownership of the grid, because the picture is read after this function
        // has returned. Only the frame's kind differs from its palette index: 2 becomes 255.
        p.index = [kind, w](int x, int y) {
            int k = (*kind)[(size_t)y * w + x];
            return k == 2 ? 255 : k;
        };
    } else {
        p.colour = [kind, w](int x, int y, int *r, int *g, int *b, int *a) {
            int k = (*kind)[(size_t)y * w + x];
            *r = 255;
            *g = k == 0 ? 0 : 255;
            *b = k == 1 ? 255 : k == 0 ? 255 : 0;
            *a = 255;
        };
    }
    return p;
}

std::string plain_font(int glyphs, bool paletted)
{
    return plain_bmp_bytes(grid_font(glyphs, paletted), paletted ? 8 : 0);
}

class FontFile : public ::testing::Test {
protected:
    // The scratch folder comes first, since the tests write and load their pictures by bare names
    // such as font.bmp, relative to the working folder.
    void SetUp() override
    {
        enter_scratch_folder();
        start_headless_allegro();
        reset_game_state();
    }
};

// Every printable character drawn alone, in the font's own colours and in
// one given colour; the same widths, height and pixels.
void expect_same_font(FONT *a, FONT *b)
{
    // A fatal assertion in this helper returns from the helper only; the calling test carries on
    // with its own next line.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(text_height(a), text_height(b));
    EXPECT_EQ(is_color_font(a), is_color_font(b));
    BITMAP *pa = create_bitmap(32, 32), *pb = create_bitmap(32, 32);
    for (int c = 32; c <= 126; c++) {
        char s[2] = {(char)c, 0};
        ASSERT_EQ(text_length(a, s), text_length(b, s)) << "character " << c;
        // Colour -1 asks textout_ex for a colour font's own colours; the last argument -1 leaves
        // the background undrawn, so the dark blue shows through wherever a glyph has no ink and a
        // difference in transparency is caught too.
        for (int colour : {-1, makecol(255, 255, 255)}) {
            clear_to_color(pa, makecol(0, 0, 40));
            clear_to_color(pb, makecol(0, 0, 40));
            textout_ex(pa, a, s, 1, 1, colour, -1);
            textout_ex(pb, b, s, 1, 1, colour, -1);
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    ASSERT_EQ(getpixel(pa, x, y), getpixel(pb, x, y)) << "character " << c << " at " << x << "," << y;
        }
    }
    destroy_bitmap(pa);
    destroy_bitmap(pb);
}

}  // namespace

TEST_F(FontFile, GoodGridsLoadAsAllegroLoadsThem)
{
    for (bool paletted : {false, true}) {
        SCOPED_TRACE(paletted ? "8-bit" : "24-bit");
        write_bytes("font.bmp", plain_font(FONT_GLYPHS, paletted));
        // Only our loader runs under the capture: a good font must load without printing a word.
        testing::internal::CaptureStderr();
        FONT *ours = load_font_file("font.bmp");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", err);
        FONT *allegro = load_bitmap_font("font.bmp", nullptr, nullptr);
        expect_same_font(ours, allegro);
        // The 8-bit picture becomes a one-colour font and the 24-bit one a colour font; the height
        // is that of a cell without its frame.
        EXPECT_EQ(paletted, is_mono_font(ours) != 0);
        EXPECT_EQ(9, text_height(ours));
        destroy_font(ours);
        destroy_font(allegro);
    }
}

// A font saved by a newer tool (124-byte header, top-down, 32 bits with an
// alpha mask) is the same font as the plain file.
TEST_F(FontFile, NewerBmpFormsGiveTheSameFont)
{
    write_bytes("plain.bmp", plain_font(FONT_GLYPHS, false));
    bmp_form v5 = {124, true, 32, BMP_MASKS, {0xff0000, 0xff00, 0xff, 0xff000000}, 0};
    write_bytes("v5.bmp", bmp_bytes(v5, grid_font(FONT_GLYPHS, false)));
    // Both files go through load_font_file. The plain form is the one
    // GoodGridsLoadAsAllegroLoadsThem holds against Allegro, so agreement here carries that result
    // over to the newer form.
    FONT *plain = load_font_file("plain.bmp");
    FONT *v5_font = load_font_file("v5.bmp");
    expect_same_font(plain, v5_font);
    destroy_font(plain);
    destroy_font(v5_font);
}

// The cells are counted the way Allegro's grabber finds them.
TEST_F(FontFile, CellsAreCountedAsAllegroFindsThem)
{
    // A lone cell, the counts around a full row of 16, the 95 the narration needs, and 130, which
    // runs to a ninth row with 2 cells.
    const int counts[] = {1, 15, 16, 17, 95, 130};
    for (int n : counts)
        for (bool paletted : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (paletted ? " 8-bit" : " 24-bit"));
            write_bytes("grid.bmp", plain_font(n, paletted));
            FONT *f = load_bitmap_font("grid.bmp", nullptr, nullptr);
            ASSERT_NE(nullptr, f);
            // The range end is itself a character of the font, hence the + 1: 95 glyphs run from
            // 32 to 126.
            EXPECT_EQ(n, get_font_range_end(f, 0) - get_font_range_begin(f, 0) + 1);
            int conversion = get_color_conversion();
            // This mode leaves 8-bit pictures at 8 bits, so the frames can still be told by
            // palette index 255. The mode is global to Allegro and is put back for the loads that
            // follow.
            set_color_conversion(COLORCONV_MOST | COLORCONV_KEEP_TRANS);
            BITMAP *bmp = load_bmp("grid.bmp", nullptr);
            set_color_conversion(conversion);
            EXPECT_EQ(n, count_glyph_cells(bmp));
            destroy_bitmap(bmp);
            destroy_font(f);
        }
}

#ifdef GLOW_DATA_DIR
// The game's own font (tools/assets/font.cpp) loads with identical glyphs.
TEST_F(FontFile, GeneratedFontLoadsWithIdenticalGlyphs)
{
    std::string file = std::string(GLOW_DATA_DIR) + "/font.bmp";
    FONT *ours = load_font_file(file.c_str());
    FONT *allegro = load_bitmap_font(file.c_str(), nullptr, nullptr);
    expect_same_font(ours, allegro);
    destroy_font(ours);
    destroy_font(allegro);
}
#endif

namespace {

// The table below fills the fields by position. The reason is searched for inside the message, so
// a fragment of it is enough.
struct damaged_font {
    const char *name;
    std::string bytes;  // empty with missing: no file at all
    const char *reason;
    bool missing;
};

// Pure yellow does occur, at (255, 0) and (511, 0), but it frames no cell: a loader that merely
// looked for the colour would be fooled. Blue peaks at 80 * 3 = 240 and stays within a byte.
std::string gradient_641x81()
{
    bmp_picture p;
    p.w = 641;
    p.h = 81;
    p.colour = [](int x, int y, int *r, int *g, int *b, int *a) {
        *r = x % 256, *g = (x + y) % 256, *b = y * 3, *a = 255;
    };
    return plain_bmp_bytes(p, 0);
}

std::string paletted_no_grid()
{
    bmp_picture p;
    p.w = 40;
    p.h = 30;
    for (int i = 0; i < 256; i++)
        p.palette.push_back({i, 255 - i, i / 2});
    // Indices stop at 199, so the frame index 255 never appears.
    p.index = [](int x, int y) { return (x * y) % 200; };
    return plain_bmp_bytes(p, 8);
}

std::string huge_1bit()
{
    // A valid 4000 x 4000 picture, small on disk at 1 bit per pixel.
    bmp_picture p;
    p.w = p.h = 4000;
    p.palette = {{255, 255, 0}, {255, 0, 255}};
    // A checkerboard of yellow and pink, about 2 MB on disk but 64 MB once held at 32 bits. The
    // expected message is about the size, not the missing grid.
    p.index = [](int x, int y) { return (x ^ y) & 1; };
    bmp_form f = {40, false, 1, BMP_STORED, {0, 0, 0, 0}, 0};
    return bmp_bytes(f, p);
}

// The frame colour with no room for a cell inside it.
std::string one_pixel()
{
    bmp_picture p;
    p.w = p.h = 1;
    p.colour = [](int, int, int *r, int *g, int *b, int *a) { *r = 255, *g = 255, *b = 0, *a = 255; };
    return plain_bmp_bytes(p, 0);
}

std::string yellow_at_index_7()
{
    bmp_picture p = grid_font(FONT_GLYPHS, true);
    p.palette[7] = {255, 255, 0};
    p.palette[255] = {0, 0, 0};
    // The old function is copied out before p.index is replaced, as the new one calls it. The
    // picture looks the same as before, but its frames are index 7 and index 255 is black, so
    // matching by colour would wrongly accept it.
    auto index = p.index;
    p.index = [index](int x, int y) { return index(x, y) == 255 ? 7 : index(x, y); };
    return plain_bmp_bytes(p, 8);
}

std::string rle8()
{
    std::string b = plain_font(FONT_GLYPHS, true);
    // Offset 30 is the compression field of a BMP header, and 1 means RLE8. The pixel data stays
    // as it was, so the refusal has to come from the header.
    set32(&b, 30, 1);
    return b;
}

std::vector<damaged_font> damaged_fonts()
{
    // The cut files are prefixes of this good font, so their length is all that is wrong with
    // them. 94 glyphs is one short of the 95 needed.
    std::string good = plain_font(FONT_GLYPHS, false);
    return {
        {"641x81, no grid", gradient_641x81(), "not a glyph grid (no glyph cell framed in yellow)", false},
        {"4000x4000", huge_1bit(), "the picture is 4000x4000, larger than 1024x1024", false},
        {"8-bit paletted, no grid", paletted_no_grid(), "not a glyph grid (no glyph cell framed in palette colour 255)", false},
        {"1x1", one_pixel(), "not a glyph grid", false},
        {"yellow frames at palette index 7", yellow_at_index_7(), "palette colour 255", false},
        {"compressed", rle8(), "run-length compressed (RLE)", false},
        {"truncated, half a font", good.substr(0, good.size() / 2), "truncated", false},
        {"truncated in its headers", good.substr(0, 30), "truncated", false},
        {"a grid of 10 glyphs", plain_font(10, false), "the grid holds 10 glyphs; the narration needs the 95", false},
        {"a grid of 94 glyphs", plain_font(94, true), "the grid holds 94 glyphs", false},
        {"empty", "", "truncated", false},
        {"text", "glyphs: A B C\n", "not a BMP picture", false},
        {"missing", "", "No such file or directory", true},
    };
}

}  // namespace

TEST_F(FontFile, DamagedFontsGiveNoFontAndOneLine)
{
    // All cases use the same file name, so the missing one has to delete what the case before it
    // wrote.
    for (const damaged_font &d : damaged_fonts()) {
        SCOPED_TRACE(d.name);
        if (d.missing)
            std::remove("font.bmp");
        else
            write_bytes("font.bmp", d.bytes);
        testing::internal::CaptureStderr();
        FONT *f = load_font_file("font.bmp");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, f);
        // Position 0 means the message opens with these words. With exactly one newline in the
        // output, the checks together pin down a single complete line.
        EXPECT_EQ(0, err.find("cannot load the font font.bmp: ")) << err;
        EXPECT_NE(std::string::npos, err.find(d.reason)) << err;
        EXPECT_NE(std::string::npos, err.find(": the text strips stay dark\n")) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        if (f)
            destroy_font(f);
    }
}

// The files kept from probing the game, each of which made Allegro's font
// grabber read past the end of its glyph table.
TEST_F(FontFile, KeptReproducersAreRefused)
{
    const char *files[] = {"one_pixel.bmp", "nongrid_8bit.bmp", "nongrid_641x81.bmp"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        std::string name = std::string(GLOW_BAD_FONTS) + "/" + file;
        testing::internal::CaptureStderr();
        FONT *f = load_font_file(name.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, f);
        // The full path must stand directly before the reason, so the message names the file as it
        // was given.
        EXPECT_NE(std::string::npos, err.find(name + ": not a glyph grid")) << err;
    }
}
