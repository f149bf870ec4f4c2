// The Windows programs' icons: each .ico holds the 16, 32, 48 and 256 pixel
// pictures, in that order, with a directory that fits the file; the small
// ones are 32-bit bitmaps (colour rows and mask rows, bottom up) that show
// exactly the desktop PNG of the same size, the mask set exactly where it is
// transparent, and the 256-pixel one is that PNG itself.
#include <gtest/gtest.h>
#include <png.h>

#include "support/file_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const int ICO_SIZES[] = {16, 32, 48, 256};
const char *const PROGRAMS[] = {"mouse", "camera"};

std::string icon_path(const std::string &name) { return std::string(GLOW_ICON_DIR) + "/" + name; }

unsigned u16(const std::string &b, size_t at) { return (uint8_t)b[at] | (unsigned)(uint8_t)b[at + 1] << 8; }

uint32_t u32(const std::string &b, size_t at) { return u16(b, at) | (uint32_t)u16(b, at + 2) << 16; }

// A PNG's RGBA pixels, row by row, through libpng's own reader.
std::vector<uint8_t> png_rgba(const std::string &path, int *size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    *size = (int)image.width;
    return rgba;
}

struct ico_entry {
    int width, height, planes, bits;
    std::string body;
};

// The directory and the pictures it points at; a fault in the directory
// fails the test and returns what was read so far.
std::vector<ico_entry> read_ico(const std::string &b)
{
    std::vector<ico_entry> out;
    EXPECT_GE(b.size(), 6u);
    if (b.size() < 6)
        return out;
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u) << "type 1 is an icon";
    unsigned count = u16(b, 4);
    size_t end_of_directory = 6 + 16 * (size_t)count;
    EXPECT_LE(end_of_directory, b.size());
    size_t next = end_of_directory;  // the pictures follow each other, in order
    for (unsigned i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); i++) {
        size_t e = 6 + 16 * (size_t)i;
        ico_entry entry;
        entry.width = (uint8_t)b[e] ? (uint8_t)b[e] : 256;
        entry.height = (uint8_t)b[e + 1] ? (uint8_t)b[e + 1] : 256;
        EXPECT_EQ((uint8_t)b[e + 2], 0) << "no palette";
        entry.planes = (int)u16(b, e + 4);
        entry.bits = (int)u16(b, e + 6);
        uint32_t length = u32(b, e + 8), offset = u32(b, e + 12);
        EXPECT_EQ(offset, next) << "picture " << i;
        EXPECT_LE((size_t)offset + length, b.size()) << "picture " << i;
        if ((size_t)offset + length > b.size())
            break;
        entry.body = b.substr(offset, length);
        next = (size_t)offset + length;
        out.push_back(entry);
    }
    EXPECT_EQ(next, b.size()) << "bytes after the last picture";
    return out;
}

// A small picture: BITMAPINFOHEADER, BGRA rows bottom up, then the 1-bit
// mask rows bottom up, each padded to four bytes; compared with the PNG.
void expect_bitmap_shows(const ico_entry &e, const std::vector<uint8_t> &rgba, int n)
{
    const std::string &b = e.body;
    size_t mask_stride = (size_t)(n + 31) / 32 * 4;
    ASSERT_EQ(b.size(), 40 + (size_t)n * n * 4 + mask_stride * n);
    EXPECT_EQ(u32(b, 0), 40u);
    EXPECT_EQ(u32(b, 4), (uint32_t)n);
    EXPECT_EQ(u32(b, 8), (uint32_t)n * 2) << "colour rows and mask rows";
    EXPECT_EQ(u16(b, 12), 1u);
    EXPECT_EQ(u16(b, 14), 32u);
    EXPECT_EQ(u32(b, 16), 0u) << "uncompressed";
    int wrong_colour = 0, wrong_mask = 0, transparent = 0;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const uint8_t *want = &rgba[((size_t)y * n + x) * 4];
            size_t at = 40 + ((size_t)(n - 1 - y) * n + x) * 4;
            const uint8_t got[4] = {(uint8_t)b[at + 2], (uint8_t)b[at + 1], (uint8_t)b[at], (uint8_t)b[at + 3]};
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != want[3])
                wrong_colour++;
            size_t mask_at = 40 + (size_t)n * n * 4 + (size_t)(n - 1 - y) * mask_stride + x / 8;
            bool masked = ((uint8_t)b[mask_at] >> (7 - x % 8)) & 1;
            transparent += want[3] < 128;
            if (masked != (want[3] < 128))
                wrong_mask++;
        }
    EXPECT_EQ(wrong_colour, 0) << "pixels that differ from the PNG";
    EXPECT_EQ(wrong_mask, 0) << "mask bits that differ from the PNG's transparency";
    EXPECT_GT(transparent, 0) << "the rounded tile's corners are transparent";
}

}  // namespace

TEST(WindowsIcons, EachHoldsTheDesktopPicturesAt16_32_48And256)
{
    for (const char *program : PROGRAMS) {
        SCOPED_TRACE(program);
        std::string ico = read_bytes(icon_path(std::string("glowmites-") + program + ".ico"));
        std::vector<ico_entry> entries = read_ico(ico);
        ASSERT_EQ(entries.size(), std::size(ICO_SIZES));
        for (size_t i = 0; i < entries.size(); i++) {
            int n = ICO_SIZES[i];
            SCOPED_TRACE(n);
            const ico_entry &e = entries[i];
            EXPECT_EQ(e.width, n);
            EXPECT_EQ(e.height, n);
            EXPECT_EQ(e.planes, 1);
            EXPECT_EQ(e.bits, 32);
            std::string png = icon_path(std::string("glowmites-") + program + "_" + std::to_string(n) + ".png");
            if (n == 256) {
                EXPECT_TRUE(e.body == read_bytes(png)) << "the 256-pixel picture is the PNG itself";
                continue;
            }
            int size = 0;
            std::vector<uint8_t> rgba = png_rgba(png, &size);
            ASSERT_EQ(size, n) << png;
            expect_bitmap_shows(e, rgba, n);
        }
    }
}

TEST(WindowsIcons, TheTwoProgramsHaveDifferentIcons)
{
    EXPECT_NE(read_bytes(icon_path("glowmites-mouse.ico")), read_bytes(icon_path("glowmites-camera.ico")));
}
