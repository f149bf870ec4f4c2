/* What the browser drivers of src/platform/web/allegro share: the drivers
 * the lists of web_system.c name, and the main thread's waits, in which
 * the timers catch up and the sound is mixed. */
#ifndef GLOWMITES_WEB_ALLEGRO_H
#define GLOWMITES_WEB_ALLEGRO_H

#include <allegro.h>

#define GFX_WEB_WINDOW AL_ID('W', 'E', 'B', 'W')
#define GFX_WEB_FULLSCREEN AL_ID('W', 'E', 'B', 'F')
#define KEYBOARD_WEB AL_ID('W', 'E', 'B', 'K')
#define MOUSE_WEB AL_ID('W', 'E', 'B', 'M')
#define DIGI_WEB AL_ID('W', 'E', 'B', 'A')

extern GFX_DRIVER gfx_web_window;
extern GFX_DRIVER gfx_web_fullscreen;
extern KEYBOARD_DRIVER keyboard_web;
extern MOUSE_DRIVER mouse_web;
extern DIGI_DRIVER digi_web;

/* Brings Allegro's timers up to date with the time passed and mixes the
 * sound that is due; never from inside itself. */
void _web_catch_up(void);

/* The browser's turn for ms milliseconds (0: just a turn), then a
 * catch-up. */
void _web_wait(unsigned int ms);

/* Mixes and queues the sound buffers the browser has played (web_digi.c). */
void _web_digi_pump(void);

#endif
