/* Allegro's system and timer drivers in the browser, and the lists of every
 * driver of src/platform/web/allegro.  There are no threads: Allegro's
 * timers are brought up to date from the time that has passed whenever the
 * main thread waits (rest(), vsync(), a yield), and the sound is mixed
 * then too.  A wait gives the browser its turn (emscripten_sleep, with
 * Asyncify), so the page stays alive while the game's loop keeps its
 * shape. */
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <emscripten.h>

#include <stdio.h>

#include "web_allegro.h"

#define SYSTEM_WEB AL_ID('W', 'E', 'B', ' ')
#define TIMER_WEB AL_ID('W', 'E', 'B', 'T')

/* ---- the timers, caught up from the time passed ------------------------ */

static double timers_caught_up_at = -1.0; /* ms, -1 while no timer runs */
static int catching_up = FALSE;

void _web_catch_up(void)
{
    double now, passed;
    if (catching_up)
        return;
    catching_up = TRUE;
    if (timers_caught_up_at >= 0.0) {
        now = emscripten_get_now();
        passed = now - timers_caught_up_at;
        /* Whole timer units only; the rest waits for the next catch-up. */
        if (passed >= 1.0) {
            long units = (long)(passed * TIMERS_PER_SECOND / 1000.0);
            timers_caught_up_at += units * 1000.0 / TIMERS_PER_SECOND;
            /* A tab in the background runs nothing for minutes: a second of
          * timer ticks at most is run at once, as a desktop under load
          * would lose the rest. */
            if (units > TIMERS_PER_SECOND) {
                units = TIMERS_PER_SECOND;
                timers_caught_up_at = now;
            }
            _handle_timer_tick(units);
        }
    }
    _web_digi_pump();
    catching_up = FALSE;
}

void _web_wait(unsigned int ms)
{
    emscripten_sleep(ms);
    _web_catch_up();
}

static int web_timer_init(void)
{
    timers_caught_up_at = emscripten_get_now();
    return 0;
}

static void web_timer_exit(void) { timers_caught_up_at = -1.0; }

/* rest(): the browser's turn in slices of at most 10 ms, the timers caught
 * up after each. */
static void web_rest(unsigned int time, AL_METHOD(void, callback, (void)))
{
    double until = emscripten_get_now() + time;
    double left;
    while ((left = until - emscripten_get_now()) > 0.0) {
        _web_wait(left > 10.0 ? 10 : (unsigned int)left + 1);
        if (callback)
            callback();
    }
}

static TIMER_DRIVER timer_web = {TIMER_WEB,      empty_string, empty_string, "Browser timer", web_timer_init,
                                 web_timer_exit, NULL,         NULL, /* install_int, remove_int: Allegro's own queue */
                                 NULL,           NULL,               /* install_param_int, remove_param_int */
                                 NULL,           NULL,               /* can_simulate_retrace, simulate_retrace */
                                 web_rest};

/* ---- the system ----------------------------------------------------------- */

static int web_system_init(void)
{
    os_type = OSTYPE_UNIX;
    os_multitasking = TRUE;
    return 0;
}

static void web_system_exit(void) {}

static void web_get_executable_name(char *output, int size)
{
    do_uconvert("/glowmites", U_ASCII, output, U_CURRENT, size);
}

static void web_set_window_title(AL_CONST char *name)
{
    EM_ASM(
        {
            if (typeof document != 'undefined')
                document.title = UTF8ToString($0);
        },
        name);
}

static void web_message(AL_CONST char *msg) { fputs(msg, stderr); }

static void web_yield(void) { _web_wait(0); }

static int web_desktop_color_depth(void) { return 32; }

/* The page's room for the picture, in its pixels: what the whole scale of
 * the frame is fitted to (the page's Module.pictureRoom() where it has
 * one: the window less the console panels; else the window). */
static int web_desktop_resolution(int *width, int *height)
{
    /* clang-format off */
    *width = EM_ASM_INT({
        if (typeof window == 'undefined') return 0;
        return Module.pictureRoom ? Module.pictureRoom()[0] : window.innerWidth;
    });
    *height = EM_ASM_INT({
        if (typeof window == 'undefined') return 0;
        return Module.pictureRoom ? Module.pictureRoom()[1] : window.innerHeight;
    });
    /* clang-format on */
    return *width > 0 && *height > 0 ? 0 : -1;
}

static _DRIVER_INFO *web_gfx_drivers(void) { return _gfx_driver_list; }
static _DRIVER_INFO *web_digi_drivers(void) { return _digi_driver_list; }
static _DRIVER_INFO *web_midi_drivers(void) { return _midi_driver_list; }
static _DRIVER_INFO *web_keyboard_drivers(void) { return _keyboard_driver_list; }
static _DRIVER_INFO *web_mouse_drivers(void) { return _mouse_driver_list; }
static _DRIVER_INFO *web_joystick_drivers(void) { return _joystick_driver_list; }
static _DRIVER_INFO *web_timer_drivers(void) { return _timer_driver_list; }

static SYSTEM_DRIVER system_web = {SYSTEM_WEB,
                                   empty_string,
                                   empty_string,
                                   "Browser",
                                   web_system_init,
                                   web_system_exit,
                                   web_get_executable_name,
                                   NULL, /* find_resource */
                                   web_set_window_title,
                                   NULL, /* set_close_button_callback: a tab has no close button of ours */
                                   web_message,
                                   NULL,
                                   NULL,
                                   NULL, /* assert, save_console_state, restore_console_state */
                                   NULL,
                                   NULL,
                                   NULL,
                                   NULL,
                                   NULL, /* the bitmaps: Allegro's own */
                                   NULL,
                                   NULL,
                                   NULL, /* read_hardware_palette, set_palette_range, get_vtable */
                                   NULL,
                                   NULL, /* set_display_switch_mode, display_switch_lock */
                                   web_desktop_color_depth,
                                   web_desktop_resolution,
                                   NULL, /* get_gfx_safe_mode */
                                   web_yield,
                                   NULL,
                                   NULL,
                                   NULL,
                                   NULL, /* the mutexes: one thread */
                                   web_gfx_drivers,
                                   web_digi_drivers,
                                   web_midi_drivers,
                                   web_keyboard_drivers,
                                   web_mouse_drivers,
                                   web_joystick_drivers,
                                   web_timer_drivers};

/* ---- the lists ------------------------------------------------------------ */

_DRIVER_INFO _system_driver_list[] = {
    {SYSTEM_WEB, &system_web, TRUE}, {SYSTEM_NONE, &system_none, FALSE}, {0, NULL, 0}};

_DRIVER_INFO _timer_driver_list[] = {{TIMER_WEB, &timer_web, TRUE}, {0, NULL, 0}};

_DRIVER_INFO _keyboard_driver_list[] = {{KEYBOARD_WEB, &keyboard_web, TRUE}, {0, NULL, 0}};

_DRIVER_INFO _mouse_driver_list[] = {{MOUSE_WEB, &mouse_web, TRUE}, {0, NULL, 0}};

BEGIN_GFX_DRIVER_LIST{GFX_WEB_WINDOW, &gfx_web_window, TRUE}, {GFX_WEB_FULLSCREEN, &gfx_web_fullscreen, TRUE},
    END_GFX_DRIVER_LIST

        BEGIN_DIGI_DRIVER_LIST{DIGI_WEB, &digi_web, TRUE},
    END_DIGI_DRIVER_LIST

        BEGIN_MIDI_DRIVER_LIST END_MIDI_DRIVER_LIST

            BEGIN_JOYSTICK_DRIVER_LIST END_JOYSTICK_DRIVER_LIST
