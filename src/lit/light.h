// The level lights (32 flickering slots) and the renderer that lights the
// visible part of a level picture into its overlay.
#ifndef GLOWMITES_LIT_LIGHT_H
#define GLOWMITES_LIT_LIGHT_H

struct hd_image;

struct light {
    int x, y;
    int active;
    float intensity;
    float phase;
    float phase_step;
    float base;
    float flicker;
};

enum { LIGHT_SLOTS = 32 };
extern light lights[LIGHT_SLOTS];

void set_light(int index, int x, int y, float phase, float phase_step, float base, float flicker);
void lights_flicker_step();      // once per tick, every slot
void render_hdr(hd_image *image);  // once per frame
void reset_lights();               // all slots back to zero

#endif
