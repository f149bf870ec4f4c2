// BMP files of every kind the camera's picture series reads.
#include "camera/bmp_kinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/capture.h"

// Builds BMP files byte by byte and puts them on disk, so the tests need no stored pictures.
// bmp_file lays out header, palette and pixel rows in memory with put16 and put32, marked calls it
// for a picture that can be told from others, and write_file saves the bytes, usually into a
// folder from fresh_folder. put16 and put32 do not grow the vector, so it must already reach past
// the offset.
std::string fresh_folder(const std::string &name)
{
    std::string folder = testing::TempDir() + "picture_series_" + name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    // create_directories returns true only when it made the folder, so a leftover that could not
    // be removed fails here too.
    EXPECT_TRUE(std::filesystem::create_directories(folder, error)) << folder << ": " << error.message();
    return folder;
}

void put16(std::vector<unsigned char> &b, size_t at, unsigned v)
{
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}

void put32(std::vector<unsigned char> &b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (v >> (8 * i)) & 255;
}

std::vector<unsigned char> bmp_file(int w, int h, int bits, bool top_down, bool masks, const colour_fn &colour)
{
    const int palette = bits <= 8 ? 1 << bits : 0;
    const size_t header = 14 + 40 + (masks ? 12 : 0) + palette * 4;
    // Rows are padded to whole 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // = 16 bytes.
    const size_t row = ((size_t)w * bits + 31) / 32 * 4;
    std::vector<unsigned char> b(header + row * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, (unsigned)b.size());
    put32(b, 10, (unsigned)header);
    put32(b, 14, 40);
    put32(b, 18, w);
    // A negative height marks rows stored top first.
    put32(b, 22, top_down ? -h : h);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, masks ? 3 : 0);
    if (masks) {
        put32(b, 54, 0xff0000);
        put32(b, 58, 0xff00);
        put32(b, 62, 0xff);
    }
    // The palette: entry i is a colour made from i.
    for (int i = 0; i < palette; i++) {
        b[54 + i * 4] = (unsigned char)(i * 255 / (palette - 1));
        b[54 + i * 4 + 1] = (unsigned char)(255 - i * 255 / (palette - 1));
        b[54 + i * 4 + 2] = (unsigned char)(i * 37);
    }
    for (int y = 0; y < h; y++) {
        unsigned char *line = &b[header + row * (top_down ? y : h - 1 - y)];
        for (int x = 0; x < w; x++) {
            unsigned char bgr[3];
            colour(x, y, bgr);
            if (bits >= 24) {
                line[x * (bits / 8)] = bgr[0];
                line[x * (bits / 8) + 1] = bgr[1];
                line[x * (bits / 8) + 2] = bgr[2];
                if (bits == 32)
                    line[x * 4 + 3] = 255;
            } else {
                int index = (bgr[0] + bgr[1] + bgr[2]) % palette;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 1 goes to byte 0 with
                // shift 8 - 4 - 4 = 0. Or-ing keeps the neighbours already packed there.
                line[x * bits / 8] |= (unsigned char)(index << (8 - bits - x * bits % 8));
            }
        }
    }
    return b;
}

void write_file(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
}

std::vector<unsigned char> marked(int mark)
{
    return bmp_file(CAMERA_W, CAMERA_H, 24, false, false, [mark](int x, int y, unsigned char bgr[3]) {
        // Only the low 8 bits of mark survive, so marks must stay within 0..255 to be told apart.
        bgr[0] = x == 0 && y == 0 ? (unsigned char)mark : 0;
        bgr[1] = (unsigned char)x;
        bgr[2] = (unsigned char)y;
    });
}
