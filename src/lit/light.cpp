// The level lights, their flicker, and the level renderer.
#include "lit/light.h"

light lights[LIGHT_SLOTS];

void set_light(int, int, int, float, float, float, float) {}
void lights_flicker_step() {}
void render_hdr(hd_image *) {}
void reset_lights() {}
