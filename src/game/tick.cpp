// One tick of the simulation, a thirtieth of a second: play time, wind, the
// pointer, the glowmite's flight with its stamina rules, the creature light,
// scrolling, flicker and master brightness, the mouse buttons, narration and
// text strips, collisions, particles, sprites, lights, and the explosion
// countdown that restarts the level.  The tick keeps no state of its own.
#include "game/tick.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "state/state.h"
#include "base/console.h"
#include "base/random.h"
#include "base/sine.h"
#include "record/input.h"
#include "record/pointer.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "draw/glowmite.h"
#include "levels/catalogue.h"
#include "game/behaviours.h"

namespace {

const float POINTER_SCALE = 0.25f;  // screen pixels to level pixels
const float MOVE_FACTOR = 0.5f;     // level pixels per tick at full speed
const float LOW_ZONE = 30.0f;       // rows from here down rest the glowmite
const int EXHAUSTED = 49;           // stamina at or below: sinking
const int RECOVERED = 80;           // stamina above: no longer exhausted
const int SCROLL_RIGHT_MARGIN = 100;  // view column beyond which the view follows
const int SCROLL_LEFT_MARGIN = 60;

// Float to int by truncation toward zero, as everywhere in the game.  A
// value outside the int range (a glowmite sinking for days) is held at the
// range's end instead of being undefined; NaN never arises, but reads as 0.
int trunc_to_int(float v)
{
    if (v >= 2147483520.0f)
        return 2147483520;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    if (v != v)
        return 0;
    return static_cast<int>(v);
}

void move_glowmite()
{
    // Steps 4 to 12.  The speed is the stamina the previous tick left, which
    // may lie a little outside 0..100 (the mouse buttons act after the clamp).
    fcandle = candlesize / 50.0f;
    fspeed = fstamina / 100.0f;

    fvx = fmx - flx;
    fvy = fmy - fly;
    fvd = std::sqrt(fvx * fvx + fvy * fvy);
    if (fvd == 0.0f) {
        fvx = 0.0f;
        fvy = 0.0f;
    } else {
        fvx = fvx / fvd;
        fvy = fvy / fvd;
    }

    // A fixed step toward the pointer whatever the distance, so near the
    // pointer the glowmite steps back and forth across it.
    flx = flx + fvx * fspeed * MOVE_FACTOR;
    float new_y = fly + fvy * fspeed * MOVE_FACTOR;

    // Climbing costs, descending gives back.
    if (new_y > fmy)
        fstamina -= 1;
    if (fmy > new_y)
        fstamina += 1;

    // In the low zone climbing is free and resting restores; the pointer's
    // row is held on the glowmite for the rest of the tick (and, in the
    // camera build, until the candle finder moves it).
    if (new_y >= LOW_ZONE) {
        fmy = new_y;
        fstamina += 1;
    }

    if (fstamina < 0)
        fstamina = 0;
    if (fstamina > 100)
        fstamina = 100;

    if (fstamina <= EXHAUSTED) {
        fregen = 1;
        fly = new_y + (1.0f - fspeed);
    } else {
        fly = new_y;
    }

    if (fregen == 1) {
        fstamina += 1;
        if (fstamina > RECOVERED)
            fregen = 0;
    }

    fintensity = fcandle * fparameter * lowlight * fsine * (fstamina + 50) / 150.0f;
}

// Step 15: the view follows by at most one column per tick, keeping the
// glowmite between view columns 60 and 100 where the level allows.
void scroll_view()
{
    if (fx - scroll > SCROLL_RIGHT_MARGIN)
        scroll += 1;
    if (scroll > SCROLL_MAX)
        scroll = SCROLL_MAX;
    if (fx - scroll < SCROLL_LEFT_MARGIN)
        scroll -= 1;
    if (scroll < 0)
        scroll = 0;
}

// Step 27.
void countdown()
{
    if (gameover != 0) {
        // The light stays on the glowmite while the burst plays out.
        fmx = flx;
        fmy = fly;
        mx = fx;
        my = fy;
    }
    gameover -= 1;
    if (gameover == 1) {
        if (header)
            header->active = 0;
        if (footer)
            footer->active = 0;
        beginlevel(current_level, 1);
        gameover -= 1;
    }
    if (gameover < 0)
        gameover = 0;
}

// Step 3, mouse build: the pointer of this tick, with the scroll of the
// previous tick; the camera build keeps what the candle finder set.
void read_mouse_pointer()
{
    int screen_x = input_pointer_x(), screen_y = input_pointer_y();
    fmx = screen_x * POINTER_SCALE + scroll;
    fmy = screen_y * POINTER_SCALE;
    mx = screen_x / GAME_SCREEN_SCALE + scroll;
    candlesize = 50;
}

// Step 14: the positions the rest of the tick tests and draws by.
void take_integer_positions()
{
    fx = trunc_to_int(flx);
    fy = trunc_to_int(fly);
    if (!mouse_driven)
        mx = trunc_to_int(fmx);
    my = trunc_to_int(fmy);
}

// Steps 16 and 17: the creature light's flicker, and the master brightness
// rising after a start or falling after a death.
void flicker_and_brightness()
{
    fwave += 1.0f;
    fsine = 1.0f + 0.05f * game_sin(fwave);

    if (gameover == 0) {
        fparameter = fparameter + 0.01f;
        if (fparameter > 1.0f)
            fparameter = 1.0f;
    } else {
        fparameter = fparameter - 1.0f;
        if (fparameter < 0.0f)
            fparameter = 0.0f;
    }
}

// Step 18, mouse build: the left button brightens the light at a cost, the
// right one puts it out and gives stamina back.  Both: light off, stamina
// unchanged.
void apply_mouse_buttons()
{
    int buttons = input_buttons();
    if (buttons & 1) {
        fintensity *= 2.5f;
        fstamina -= 5;
    }
    if (buttons & 2) {
        fstamina += 5;
        fintensity *= 0.0f;
    }
}

// Step 23: every sprite's behaviour and collision, in slot order.
void run_sprites()
{
    for (int i = 0; i < sprites_amount; i++)
        if (sprites[i])  // a sprite that could not be loaded leaves its slot empty
            sprite_behaviour(sprites[i]);
}

}  // namespace

// The steps of a tick, in order (the helpers above name them by number):
//   1 play time, 2 wind, 3 the pointer (mouse build), 4 to 11 the glowmite's
//   flight and stamina, 12 the creature light, 13 the strips' glow, 14 the
//   integer positions, 15 scrolling, 16 flicker, 17 master brightness,
//   18 the mouse buttons (mouse build), 19 narration, 20 the strips advance,
//   21 the level collision, 22 particles, 23 the sprites' behaviours and
//   collisions, 24 sprite connections, 25 the lights' flicker, 26 Q's line,
//   27 the explosion countdown.
void timer_proc()
{
    // What the player does this tick: the pointer, the buttons and Q.
    take_tick_input();

    if (theend == 0)
        playtime += 1;
    wind = static_cast<float>(game_random() % 256) / 2560.0f - 0.05f;
    if (mouse_driven)
        read_mouse_pointer();

    move_glowmite();
    text_glow_step(header);
    text_glow_step(footer);
    take_integer_positions();
    scroll_view();
    flicker_and_brightness();
    if (mouse_driven)
        apply_mouse_buttons();

    textsystem();
    text_advance_step(header);
    text_advance_step(footer);

    // Outside the level picture nothing is solid.
    if (gameover == 0 && hd_height_at(level, fx, fy) > SOLID_HEIGHT)
        kill_glowmite();
    particle_step();
    run_sprites();
    sprite_connections_step();
    lights_flicker_step();

    if (input_key_q() && sprites_amount > 0 && sprites[0])
        say("%f %i\n", static_cast<double>(sprites[0]->anim_phase), sprites[0]->cur_frame);

    countdown();
}
