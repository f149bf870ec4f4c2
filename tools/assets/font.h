// The narration font, "font.bmp", in Allegro's grid format.
#ifndef GLOWMITES_TOOLS_FONT_H
#define GLOWMITES_TOOLS_FONT_H

#include <string>

bool make_font(const std::string &dir);

#endif
