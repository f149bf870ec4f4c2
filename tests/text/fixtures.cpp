// The text layer's fresh start.
#include "text/fixtures.h"

#include <allegro.h>

#include <cstring>

#include "lit/fixtures.h"
#include "text/narration.h"
#include "text/text_line.h"

// A strip as create_text_line makes it, on the bitmaps it already has.
static void zero_text_line(text_line *line)
{
    BITMAP *lit = line->lit_bitmap;
    BITMAP *mask = line->mask_bitmap;
    std::memset(line, 0, sizeof *line);
    line->lit_bitmap = lit;
    line->mask_bitmap = mask;
    clear_to_color(lit, makecol(0, 0, 0));
    clear_to_color(mask, makecol(0, 0, 0));
}

void start_fresh_text()
{
    start_fresh_lit();
    use_black_frame();
    reset_quotes();
    if (!header)
        header = create_text_line();
    if (!footer)
        footer = create_text_line();
    zero_text_line(header);
    zero_text_line(footer);
}
