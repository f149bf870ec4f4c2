// The game's window under X11: the class hint Allegro gives a new window,
// the title, the close button (WM_DELETE_WINDOW from the window manager),
// the retrace, which Allegro's X11 driver times itself, and the end when the
// X server goes away.
#include "platform/window.h"

#include <allegro.h>
// After allegro.h, as it asks: Allegro's X11 calls.
#include <xalleg.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/console.h"
#include "base/stop.h"

// Allegro's X11 driver gives a window made at its start the XPM icon this
// names (the library's own variable).
extern void *allegro_icon;

static const char **icon = nullptr;

void use_window_icon(const char **xpm) { icon = xpm; }

// On Allegro's X event thread: it only records the request.
static void on_close_button() { request_close(); }

void name_window_class(const char *window_class)
{
    // The instance name and the class alike: desktops match either.
    xwin_set_window_name(window_class, window_class);
    if (icon)
        allegro_icon = icon;
}

void dress_window(const char *title)
{
    set_window_title(title);
    set_close_button_callback(on_close_button);
}

void wait_for_retrace() { vsync(); }

static void (*display_lost_words)() = nullptr;
static int display_lost_status = 1;
static std::atomic<bool> display_lost(false);

// Xlib's answer to a broken connection, on whichever thread found it (the
// main thread in a drawing call or the retrace, Allegro's event thread).
// Xlib's own handler calls exit(), whose clean-up (allegro_exit) waits on
// threads that wait on the dead display, or tears the screen down under a
// drawing thread: this one ends the process itself.  The other threads
// that find the connection broken stay here until then.
static int on_display_lost(Display *display)
{
    if (display_lost.exchange(true)) {
        for (;;)
            pause();
    }
    if (display_lost_words)
        display_lost_words();
    const char *name = DisplayString(display);
    std::fprintf(stderr, "the display %s is gone (its X server ended): the game ends\n",
                 name ? printable(name).c_str() : "(unnamed)");
    _exit(display_lost_status);
}

void end_when_display_lost(void (*last_words)(), int status)
{
    display_lost_words = last_words;
    display_lost_status = status;
    XSetIOErrorHandler(on_display_lost);
}
