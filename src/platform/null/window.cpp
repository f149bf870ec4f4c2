// The game's window where the system gives it nothing beyond what Allegro
// does: no class, no icon of ours, no close button, no end of its own when
// the display is lost; the retrace is Allegro's.
#include "platform/window.h"

#include <allegro.h>

void use_window_icon(const char **xpm) { (void)xpm; }

void name_window_class(const char *window_class) { (void)window_class; }

void dress_window(const char *title) { set_window_title(title); }

void wait_for_retrace() { vsync(); }

void end_when_display_lost(void (*last_words)(), int status)
{
    (void)last_words;
    (void)status;
}
