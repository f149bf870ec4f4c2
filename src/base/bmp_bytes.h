// A picture as the bytes of a BMP file, made in memory.  They are exactly the
// bytes Allegro's save_bmp writes for the picture; the game writes them
// itself so that every write is checked (Allegro's own file writing goes on
// writing after a write failed, and loses the reason).
#ifndef GLOWMITES_BASE_BMP_BYTES_H
#define GLOWMITES_BASE_BMP_BYTES_H

#include <vector>

struct BITMAP;

// The BMP file of bmp into *out (replaced); a paletted picture takes the
// current palette, as save_bmp does without one.  false when it cannot be
// made (no picture, no memory).
bool bmp_bytes(BITMAP *bmp, std::vector<unsigned char> *out);

#endif
