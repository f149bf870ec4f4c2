// The BMP reader behind every picture the game loads (lit pictures, lit
// sprites, the font): the checked reading of base/bmp_file.h, into Allegro
// bitmaps.
#ifndef GLOWMITES_LIT_BMP_READER_H
#define GLOWMITES_LIT_BMP_READER_H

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
// past the end of the file.  What is read and what refused is
// base/bmp_file.h's.
// On failure returns false and writes one line to standard error:
// "<who>: cannot use "<file>": <reason>".
bool load_picture(const char *who, const char *file, int max_w, int max_h, picture *out);

// As load_picture, but the reason for a refusal is written into why (one
// line, no newline) instead of standard error.
bool read_picture(const char *file, int max_w, int max_h, picture *out, char *why, int why_size);
void release_picture(picture *pic);

// Writes the line load_picture writes when it refuses a file:
// "<who>: cannot use "<file>": <reason>", on standard error.
void say_cannot_use(const char *who, const char *file, const char *reason);

#endif
