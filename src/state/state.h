// The game's process-wide variables: every scalar of the game and the handles
// made at start-up, with their start values.  Records owned by a subsystem
// (the level picture, lights, sprites, text lines, narration flags, warp
// blocks, particles, the camera) are declared in that subsystem's header.
//
// Everything here is touched by the main thread only, except `tim`, which the
// timer thread increments.  reset_game_state() puts every variable below back
// to its start value (tests start from it); reset_all_state() in
// game/game.h also resets the records of every subsystem.
//
// Number rules, kept everywhere in the game because they decide every pixel
// and every step of the simulation: positions and light are 32-bit floats,
// operations happen in the order written, and every float-to-int conversion
// truncates toward zero (a plain C cast).  Per-pixel arrays are column-major.
// Changing any of this changes every picture and every recorded test value.
#ifndef GLOWMITES_STATE_STATE_H
#define GLOWMITES_STATE_STATE_H

#include <atomic>

struct BITMAP;
struct FONT;
struct SAMPLE;

// 1 in glowmites-mouse, 0 in glowmites-camera: the only difference between
// the two programs.  It starts at the mouse build's 1; the camera program's
// entry sets 0 before anything else runs (tests of the camera build set it
// in their fixture).  Never written by the game.
extern int mouse_driven;

extern int current_level;   // 1: level in play; only the warp step changes it
extern int theend;          // 0: 1 once a warp leads past the last level
extern int gameover;        // 0: explosion countdown, 50 at a death
extern int fade;            // 0: warp whitening 0..255, stepped per pass
extern std::atomic<int> tim;  // 0: ticks counted by the timer, not yet run
extern int playtime;        // 0: ticks played while theend is 0

extern int fstamina;        // 100: stamina, sets speed and light strength
extern int fregen;          // 0: exhausted flag
extern float flx, fly;      // 31.0, 87.0: exact glowmite position
extern int fx, fy;          // 0, 0: flx, fly truncated once per tick
extern float fmx, fmy;      // 0.0, 0.0: the pointer the glowmite flies to
extern int mx, my;          // 0, 0: position of the creature light
extern float fintensity;    // 4.0: strength of the creature light
extern int candlesize;      // 0: candle pixels seen (50 in the mouse build)
extern float fparameter;    // 0.0: master brightness, 10 at a death
extern float fwave;         // 0.0: flicker phase, +1 per tick
extern float fsine;         // 0.0: flicker factor of the creature light
extern float wind;          // 0.0: random wind of the tick
extern float lowlight;      // 0.0: per-level factor of the creature light
extern float highlight;     // 0.0: per-level value, only printed
extern int scroll;          // 0: level column shown at frame column 0
extern float fvx, fvy;      // 0.0: working values of the tick
extern float fvd;
extern float fspeed;
extern float fcandle;

// Handles made once at start-up and kept for the whole run.
extern BITMAP *active_page;  // the 160x120 frame
extern FONT *letters;        // "font.bmp"
extern SAMPLE *glass;        // "glass.wav"
// How loud the glass sound plays, 0 to 255: the player's sound volume, kept
// across games (reset_game_state leaves it).
extern int glass_volume;

// The levels are numbered 1 .. LEVEL_COUNT; a warp past the last ends the
// game.
enum { LEVEL_COUNT = 6 };

// The tick timer runs 30 times per second.  A pass catches up on every tick
// counted since the last one, up to a second's worth: a longer stall (the
// process stopped, the machine suspended) is not played, so no pass ever
// runs, records or replays more than MAX_PASS_TICKS ticks.
enum { TICKS_PER_SECOND = 30, MAX_PASS_TICKS = TICKS_PER_SECOND };

// Frame layout and level size, used all over the game.
enum {
    FRAME_W = 160,
    FRAME_H = 120,
    VIEW_TOP = 20,      // frame row of level row 0
    VIEW_H = 80,
    LEVEL_W = 640,
    LEVEL_H = 80,
    SCROLL_MAX = 480,   // LEVEL_W - FRAME_W
    SOLID_HEIGHT = 20,  // heights above this kill the glowmite
};

// Puts every variable of this header back to its start value.  Handles are
// set to null without being released (their owner releases them).
void reset_game_state();

#endif
