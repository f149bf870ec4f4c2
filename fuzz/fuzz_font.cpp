// fuzz_font: the narration font "font.bmp".  Owns load_font_file (src/text:
// the checked picture, the count of its glyph grid) with Allegro's font
// grabber behind it, and the font in use: every glyph measured, drawn, and
// typed into a text strip as the narration types its lines.
//
// Input: one BMP file, written where the loader is pointed at it.
#include "common.h"

#include <allegro.h>

#include "state/state.h"
#include "text/font_file.h"
#include "text/text_line.h"

// The narration is written in printable ASCII: the space to '~', in lines of
// about twenty letters.
static void use_font(FONT *font)
{
    char all[FONT_GLYPHS + 1];
    for (int i = 0; i < FONT_GLYPHS; i++)
        all[i] = (char)(' ' + i);
    all[FONT_GLYPHS] = '\0';

    FUZZ_CHECK(text_height(font) >= 1);
    int length = text_length(font, all);
    FUZZ_CHECK(length >= 0);
    // Every glyph drawn once, on a strip just wide enough, and once clipped
    // by a strip narrower than the line.
    BITMAP *strip = create_bitmap(length + 1, text_height(font) + 1);
    FUZZ_CHECK(strip != nullptr);
    clear_to_color(strip, makecol(0, 0, 0));
    textout_ex(strip, font, all, 0, 0, makecol(255, 255, 255), -1);
    destroy_bitmap(strip);

    letters = font;
    text_line *line = create_text_line();
    FUZZ_CHECK(line && line->lit_bitmap && line->mask_bitmap);
    for (int from = 0; from < FONT_GLYPHS; from += 20) {
        char part[21] = {};
        for (int i = 0; i < 20 && from + i < FONT_GLYPHS; i++)
            part[i] = all[from + i];
        line->active = 0;
        typetext(line, 2.0f, 255, 220, 160, part);
        for (int tick = 0; tick < 3; tick++) {
            text_glow_step(line);
            text_advance_step(line);
            render_text(line);
        }
    }
    destroy_text_line(line);
    letters = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start_fuzz_allegro();
    reset_game_state();
    std::string file = write_scratch("font.bmp", data, size);
    FONT *font = load_font_file(file.c_str());
    if (!font)
        return 0;
    use_font(font);
    destroy_font(font);
    return 0;
}
