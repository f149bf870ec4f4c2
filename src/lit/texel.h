// One pixel of a lit picture (`texel`: colour and height), its slope
// (`normal`), and `cross`, which makes a normal from three heights.  The
// records every lit picture, lit sprite and the lighting share.
#ifndef GLOWMITES_LIT_TEXEL_H
#define GLOWMITES_LIT_TEXEL_H

// One pixel of a lit picture.  height 0 is transparent, above 20 is solid.
struct texel {
    unsigned char r, g, b, height;
};

// Slope of one texel; each component lies in -1.275 .. 1.275.
struct normal {
    float nx, ny;
};

// a: height of the right neighbour, b: of the lower neighbour, c: of the texel.
void cross(unsigned int a, unsigned int b, unsigned int c, normal *out);

#endif
