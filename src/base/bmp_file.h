// The checked reading of BMP files, for every picture the game reads (the
// lit pictures, the sprites, the font, a camera's picture series): each
// header field used is checked before a byte of pixels is read, and a file
// refused is refused with a reason in plain words.  Read: 1, 4 and 8-bit
// paletted pictures, 16, 24 and 32-bit ones, uncompressed or with colour bit
// masks, stored either way up, with any of the 12, 40, 52, 56, 108 and
// 124-byte headers; an alpha channel is ignored.  Refused: anything else
// (run-length or JPEG/PNG compression, unknown header or pixel size,
// unusable masks), a picture larger than asked, a file cut short or whose
// headers point outside it.
#ifndef GLOWMITES_BASE_BMP_FILE_H
#define GLOWMITES_BASE_BMP_FILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// What the headers of a BMP file say, once every field used is checked.
struct bmp_layout {
    long long w, h;        // both at least 1
    bool top_down;         // rows stored from the top (a negative height)
    int bits;              // 1, 4, 8, 16, 24 or 32
    bool masked;           // colours given by bit masks
    uint32_t mask[3];      // red, green, blue, when masked
    long long colours;     // palette entries, 1 to 8 bits
    int entry_size;        // bytes per palette entry: 3 (core header) or 4
    long long palette_at;  // byte offsets in the file
    long long data_at;
    long long row_bytes;  // rows are padded to four bytes
};

// The most bytes of a file's start read_bmp_headers looks at: the longest
// headers with the masks that may follow a 40-byte one.
enum { BMP_HEAD_BYTES = 14 + 124 + 16 };

// Reads the headers in head (the first got bytes of a file of size bytes)
// and checks them, for a picture of at most max_w x max_h pixels.  false
// with the reason in why (one line, no newline).
bool read_bmp_headers(const unsigned char *head, size_t got, long long size, int max_w, int max_h, bmp_layout *out,
                      char *why, int why_size);

// Pixel x of a row of a checked file, as stored, into out: 8-bit blue,
// green, red.  Masked channels (and the 5-5-5 of 16 bits without masks)
// come to 8 bits as Allegro scales them: wider ones keep their top bits,
// narrower ones repeat their bits, so the brightest value is 255.
void bmp_pixel_bgr(const bmp_layout &l, const unsigned char *palette, const unsigned char *row, long long x,
                   unsigned char *out);

// The pixels of a whole file of a checked layout, as 8-bit blue, green,
// red, rows top first, into *bgr (replaced).  palette holds the file's
// palette entries (l.colours of l.entry_size bytes), rows its rows as
// stored.  A pixel naming a colour the palette lacks is black.
void bmp_pixels_bgr(const bmp_layout &l, const unsigned char *palette, const unsigned char *rows,
                    std::vector<unsigned char> *bgr);

// A BMP file held in memory, checked and turned into its pixels as above;
// false with the reason in why.
bool decode_bmp_bgr(const std::vector<unsigned char> &file, int max_w, int max_h, std::vector<unsigned char> *bgr,
                    int *width, int *height, char *why, int why_size);

// Writes a refusal's reason into why (one line, no newline) and gives
// false, so that a check ends with `return bmp_refused(...)`.
bool bmp_refused(char *why, int why_size, const char *format, ...) __attribute__((format(printf, 3, 4)));

#endif
