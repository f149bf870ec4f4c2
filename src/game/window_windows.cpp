// The game's window on Windows: its title and its close button.  Its icon is
// the program's own resource named "allegro_icon", which Allegro's Windows
// driver gives the window it makes; a window class name is X11's alone.
#include "game/window.h"

#include <allegro.h>

#include "state/stop.h"

void use_window_icon(const char **xpm) { (void)xpm; }

// On Allegro's window thread: it only records the request.
static void on_close_button() { request_close(); }

void name_window_class(const char *window_class) { (void)window_class; }

void dress_window(const char *title)
{
    set_window_title(title);
    set_close_button_callback(on_close_button);
}
