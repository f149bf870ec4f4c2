// Lit pictures: a colour picture and a bump picture turned into texels
// (colour + height, texel.h) and precomputed surface normals.  Owns `level`,
// the picture of the level in play.
#ifndef GLOWMITES_LIT_HD_IMAGE_H
#define GLOWMITES_LIT_HD_IMAGE_H

#include "lit/texel.h"

struct BITMAP;

// A level picture: capacity 640 columns x 80 rows, column-major
// (texel of column x, row y is element x * HD_IMAGE_ROWS + y).  Texels outside
// the loaded picture and normals never computed are zero.
enum { HD_IMAGE_COLS = 640, HD_IMAGE_ROWS = 80 };

struct hd_image {
    texel *pixels;    // HD_IMAGE_COLS * HD_IMAGE_ROWS
    normal *normals;  // same indexing as pixels
    int w, h;         // size of the colour picture
    BITMAP *overlay;  // w x h, written by render_hdr
};

extern hd_image *level;

// Builds a lit picture from "<name>_c.bmp" / "<name>_b.bmp" style pair.
// Returns null (and names the file and reason on stderr) when it cannot.
hd_image *load_hd(const char *colour_file, const char *bump_file);
void destroy_hd(hd_image *image);  // null is fine

// A w x h lit picture with every texel and normal zero (transparent, never
// solid, never lit) and its overlay in the mask colour; null when memory or
// the bitmap cannot be had.  Stands in for a level picture that failed.
hd_image *create_blank_hd(int w, int h);

// Height of texel (x, y), 0 for a null image or any position outside it.
int hd_height_at(const hd_image *image, int x, int y);

#endif
