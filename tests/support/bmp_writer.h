// A writer of BMP files in every form a test needs: the header kinds (12,
// 40, 52, 56, 108, 124 bytes), either way up, paletted or direct colour,
// with or without colour bit masks, and single header fields changed
// afterwards to make damaged files.
#ifndef GLOWMITES_TESTS_SUPPORT_BMP_WRITER_H
#define GLOWMITES_TESTS_SUPPORT_BMP_WRITER_H

#include <cstdint>
#include <functional>
#include <string>

#include "support/file_bytes.h"
#include <vector>

enum { BMP_STORED = 0, BMP_RLE8 = 1, BMP_RLE4 = 2, BMP_MASKS = 3, BMP_ALPHA_MASKS = 6 };

// How the pixels are stored.  Masks are red, green, blue, alpha; they are
// written into headers of 52 bytes and more whatever the compression, and
// after a 40-byte header when compression is BMP_MASKS (three) or
// BMP_ALPHA_MASKS (four).  Without masks, 16 bits are 5-5-5 and 32 bits
// blue, green, red, alpha bytes.
struct bmp_form {
    int header;
    bool top_down;
    int bits;
    uint32_t compression;
    uint32_t mask[4];
    int gap;  // unused bytes between the palette and the pixels
};

// The picture: direct colours (r, g, b, a, 0..255 each) or, for 1 to 8
// bits, palette indices and the palette (red, green, blue).
struct bmp_picture {
    int w, h;
    std::function<void(int x, int y, int *r, int *g, int *b, int *a)> colour;
    std::function<int(int x, int y)> index;
    std::vector<std::vector<int>> palette;
};

std::string bmp_bytes(const bmp_form &form, const bmp_picture &pic);

// The plain way the game's generator stores a picture: 40-byte header,
// bottom-up rows, 24-bit colour (alpha dropped) or, for a paletted picture,
// its own pixel size and palette.
std::string plain_bmp_bytes(const bmp_picture &pic, int paletted_bits);

// Little-endian field edits and reads at a byte offset of a file.
void set16(std::string *bytes, size_t at, unsigned v);
void set32(std::string *bytes, size_t at, uint32_t v);
uint32_t get32_at(const std::string &bytes, size_t at);


#endif
