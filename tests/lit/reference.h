// Plain, obviously correct renderers for the lit level picture and the lit
// sprites: texel by texel, scalar 32-bit floats in the written order, colours
// made with makecol and written with putpixel.  The game's renderers must give
// the very same pixels; the tests and the benchmark compare against these.
#ifndef GLOWMITES_TESTS_LIT_REFERENCE_H
#define GLOWMITES_TESTS_LIT_REFERENCE_H

struct hd_image;
struct hd_sprite;

// Lights texel columns scroll .. scroll + 158, rows 0 .. h - 2 of image into
// its overlay, with the creature light (mx, my, fintensity) and every active
// level light.  Expects scroll within 0 .. 481 and h at most 80.
void reference_render_hdr(hd_image *image);

// Lights every texel of the sprite's current frame into its lit_frame with the
// creature light only.  Strip columns past the stored strip are zero texels.
void reference_render_hd_sprite(hd_sprite *sprite);

#endif
