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

// Every scalar of the game and every handle made at start-up: its type,
// name and start value, and what it is.  The table is the one place each
// start value is written: state.cpp defines the variables from it, and
// reset_game_state() puts each back to it.  (Laid out as a table by hand.)
// clang-format off
#define GAME_STATE(X)                                                                            \
    X(int, current_level, 1)       /* level in play; only the warp step changes it */            \
    X(int, theend, 0)              /* 1 once a warp leads past the last level */                 \
    X(int, gameover, 0)            /* explosion countdown, 50 at a death */                      \
    X(int, fade, 0)                /* warp whitening 0..255, stepped per pass */                 \
    X(std::atomic<int>, tim, 0)    /* ticks counted by the timer, not yet run */                 \
    X(int, playtime, 0)            /* ticks played while theend is 0 */                          \
    X(int, fstamina, 100)          /* stamina, sets speed and light strength */                  \
    X(int, fregen, 0)              /* exhausted flag */                                          \
    X(float, flx, 31.0f)           /* exact glowmite position */                                 \
    X(float, fly, 87.0f)                                                                         \
    X(int, fx, 0)                  /* flx, fly truncated once per tick */                        \
    X(int, fy, 0)                                                                                \
    X(float, fmx, 0.0f)            /* the pointer the glowmite flies to */                       \
    X(float, fmy, 0.0f)                                                                          \
    X(int, mx, 0)                  /* position of the creature light */                          \
    X(int, my, 0)                                                                                \
    X(float, fintensity, 4.0f)     /* strength of the creature light */                          \
    X(int, candlesize, 0)          /* candle pixels seen (50 in the mouse build) */              \
    X(float, fparameter, 0.0f)     /* master brightness, 10 at a death */                        \
    X(float, fwave, 0.0f)          /* flicker phase, +1 per tick */                              \
    X(float, fsine, 0.0f)          /* flicker factor of the creature light */                    \
    X(float, wind, 0.0f)           /* random wind of the tick */                                 \
    X(float, lowlight, 0.0f)       /* per-level factor of the creature light */                  \
    X(float, highlight, 0.0f)      /* per-level value, only printed */                           \
    X(int, scroll, 0)              /* level column shown at frame column 0 */                    \
    X(float, fvx, 0.0f)            /* working values of the tick */                              \
    X(float, fvy, 0.0f)                                                                          \
    X(float, fvd, 0.0f)                                                                          \
    X(float, fspeed, 0.0f)                                                                       \
    X(float, fcandle, 0.0f)                                                                      \
    X(BITMAP *, active_page, nullptr) /* the 160x120 frame */                                    \
    X(FONT *, letters, nullptr)       /* "font.bmp" */                                           \
    X(SAMPLE *, glass, nullptr)       /* "glass.wav" */
// clang-format on

#define GAME_STATE_DECLARATION(type, name, start) extern type name;
GAME_STATE(GAME_STATE_DECLARATION)
#undef GAME_STATE_DECLARATION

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

// Puts every variable of GAME_STATE back to its start value.  Handles are
// set to null without being released (their owner releases them).
void reset_game_state();

#endif
