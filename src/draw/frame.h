// Composition of one frame in its fixed layer order.
#ifndef GLOWMITES_DRAW_FRAME_H
#define GLOWMITES_DRAW_FRAME_H

void rysuj();

#endif
