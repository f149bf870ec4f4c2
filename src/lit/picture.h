// Reading colour and bump picture pairs for the lit pictures and lit sprites:
// checked loading of BMP files, filling texels from a pair, and the normals.
// Used by src/lit, and by the font loader of src/text for its picture.
#ifndef GLOWMITES_LIT_PICTURE_H
#define GLOWMITES_LIT_PICTURE_H

#include "lit/hd_image.h"

struct BITMAP;

// One loaded picture with the palette its file came with (used only when
// Allegro keeps an 8-bit picture in 8 bits).
struct picture {
    BITMAP *bmp;
    unsigned char palette_rgb[256][3];  // 0..255 per channel
};

// Loads a BMP file of at most max_w x max_h pixels into an Allegro bitmap,
// converted under the colour conversion in force, as load_bmp would.
// Every header field that is used is checked first and the pixels are read
// here; Allegro is handed only a plain copy (a 40-byte header, rows stored
// bottom-up), so no header can make it allocate an absurd picture or read
// past the end of the file.  Read: 1, 4 and 8-bit paletted pictures, 16, 24
// and 32-bit ones, uncompressed or with colour bit masks, stored either way
// up, with any of the 12, 40, 52, 56, 108 and 124-byte headers; an alpha
// channel is ignored.  Refused with the reason: anything else (run-length
// or JPEG/PNG compression, unknown header or pixel size, unusable masks),
// a picture larger than asked, a file cut short or whose headers point
// outside it.
// On failure returns false and writes one line to standard error:
// "<who>: cannot use "<file>": <reason>".
bool load_picture(const char *who, const char *file, int max_w, int max_h, picture *out);

// As load_picture, but the reason for a refusal is written into why (one
// line, no newline) instead of standard error.
bool read_picture(const char *file, int max_w, int max_h, picture *out, char *why, int why_size);
void release_picture(picture *pic);

// Loads a colour and bump pair of the same size, bump first.  On failure both
// are released, one line names the file and the reason, and false comes back.
// A colour file named as its own bump picture is read once: colour and bump
// then hold the same bitmap.
bool load_picture_pair(const char *who, const char *colour_file, const char *bump_file, int max_w,
                       int max_h, picture *colour, picture *bump);
// Releases what a pair still holds, a bitmap held by both once.
void release_picture_pair(picture *colour, picture *bump);

// Fills texel x * stride + y for every pixel of the pair: r, g, b from the
// colour picture, height from the bump picture's red.
void fill_texels(const picture *colour, const picture *bump, texel *pixels, int stride);

// For every column x < w - 1 and row y < h - 1: cross() of the heights of the
// right neighbour, the lower neighbour and the texel, into normal
// x * stride + y.  Gives the same bits as calling cross().
void fill_normals(const texel *pixels, int w, int h, int stride, normal *normals);

// Zeroes what fill_texels and fill_normals leave unwritten when a w x h
// picture is held in `cols` columns of `stride` rows: the texels outside the
// picture, the normals outside its first w - 1 columns and h - 1 rows.
// Together the three write every element once.
void clear_unfilled(texel *pixels, normal *normals, int w, int h, int cols, int stride);

#endif
