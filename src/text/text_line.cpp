// The lit header and footer strips.
#include "text/text_line.h"

#include <allegro.h>

#include <cstdlib>

text_line *header = nullptr;
text_line *footer = nullptr;

text_line *create_text_line()
{
    text_line *line = static_cast<text_line *>(std::calloc(1, sizeof(text_line)));
    if (!line)
        return nullptr;
    line->lit_bitmap = create_bitmap(TEXT_W, TEXT_H);
    line->mask_bitmap = create_bitmap(TEXT_W, TEXT_H);
    return line;
}

void destroy_text_line(text_line *line)
{
    if (!line)
        return;
    if (line->lit_bitmap)
        destroy_bitmap(line->lit_bitmap);
    if (line->mask_bitmap)
        destroy_bitmap(line->mask_bitmap);
    std::free(line);
}

void typetext(text_line *, float, int, int, int, const char *) {}
void calc_text_normals(text_line *) {}
void render_text(text_line *) {}
void text_glow_step(text_line *) {}
void text_advance_step(text_line *) {}
