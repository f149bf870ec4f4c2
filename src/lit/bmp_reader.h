// The checked BMP reader behind every picture the game loads (lit pictures,
// lit sprites, the font): each header field it uses is checked before a byte
// of pixels is read, and a file it refuses is refused with a reason.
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

// Writes the line load_picture writes when it refuses a file:
// "<who>: cannot use "<file>": <reason>", on standard error.
void say_cannot_use(const char *who, const char *file, const char *reason);

#endif
