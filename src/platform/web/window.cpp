// The game's window in the browser: the page's canvas, whose title is the
// tab's; a tab has no class, icon or close button of ours.  The retrace is
// the browser's next picture (Allegro's vsync, src/platform/web/allegro),
// and the main thread's one wait of a pass: the work that has no thread of
// its own here (the music's feeders) runs after it.  The canvas never goes
// away under the game: no end when the display is lost.
#include "platform/window.h"

#include <allegro.h>

#include "platform/side_work.h"

void use_window_icon(const char **xpm) { (void)xpm; }

void name_window_class(const char *window_class) { (void)window_class; }

void dress_window(const char *title) { set_window_title(title); }

void wait_for_retrace()
{
    vsync();
    run_side_work();
}

void end_when_display_lost(void (*last_words)(), int status)
{
    (void)last_words;
    (void)status;
}
