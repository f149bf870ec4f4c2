// The header and footer strips: a line of text typed into a mask, turned into
// letter normals and lit by a light sweeping left to right below the strip.
#ifndef GLOWMITES_TEXT_TEXT_LINE_H
#define GLOWMITES_TEXT_TEXT_LINE_H

struct BITMAP;

enum { TEXT_W = 160, TEXT_H = 20 };

struct text_line {
    float normals[TEXT_W * TEXT_H][2];  // column-major: x * TEXT_H + y
    int active;
    unsigned char red, green, blue;
    float glow;
    float brightness;
    float light_x;
    float speed;
    BITMAP *lit_bitmap;   // 160x20
    BITMAP *mask_bitmap;  // 160x20
};

extern text_line *header;
extern text_line *footer;

// Zero-filled record with its two bitmaps (lit first, then mask).
text_line *create_text_line();
void destroy_text_line(text_line *line);

void typetext(text_line *line, float speed, int red, int green, int blue, const char *text);
void calc_text_normals(text_line *line);
void render_text(text_line *line);
void text_glow_step(text_line *line);     // per tick, before the narration
void text_advance_step(text_line *line);  // per tick, after the narration

#endif
