// The game's window under X11: the class hint Allegro gives a new window,
// the title, the close button (WM_DELETE_WINDOW from the window manager)
// and the retrace, which Allegro's X11 driver times itself.
#include "platform/window.h"

#include <allegro.h>
// After allegro.h, as it asks: Allegro's X11 calls.
#include <xalleg.h>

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
