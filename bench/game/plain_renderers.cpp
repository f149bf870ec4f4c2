// The game with its plain reference renderers: linked with --wrap, every call
// of the level, sprite and text renderers goes to the texel-by-texel
// references the tests hold the fast renderers to.  The timedemo of this
// program is the whole-game figure of the plain renderer.
#include "lit/reference.h"
#include "text/reference_text.h"

struct hd_image;
struct hd_sprite;
struct text_line;

extern "C" {
void __wrap__Z10render_hdrP8hd_image(hd_image *image) { reference_render_hdr(image); }
void __wrap__Z16render_hd_spriteP9hd_sprite(hd_sprite *sprite) { reference_render_hd_sprite(sprite); }
void __wrap__Z11render_textP9text_line(text_line *line) { reference_render_text(line); }
}
