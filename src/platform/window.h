// The game's window as the desktop sees it: its class, which the desktop
// matches with the program's menu entry (StartupWMClass), its title, and
// its close button, which ends the game as Escape does, and the wait for its
// retrace, and the end of the game when its display is lost.  Each system
// does these its own way (platform/x11, platform/windows; platform/null does
// without).
#ifndef GLOWMITES_PLATFORM_WINDOW_H
#define GLOWMITES_PLATFORM_WINDOW_H

// The icon the window will carry, as XPM data (kept, not copied); null for
// none.  Before Allegro starts.
void use_window_icon(const char **xpm);

// Before Allegro starts (it makes the window then): the class of the window
// ("glowmites-mouse").
void name_window_class(const char *window_class);

// Once the mode is set: the window's title, and the close button asking the
// game to end.
void dress_window(const char *title);

// The end of a pass: the wait for the display's retrace (Allegro's vsync()).
// Under Wine, whose DirectDraw answers at once, the rest of a 60 Hz display
// interval since the last retrace is waited out instead of spinning.
void wait_for_retrace();

// Before Allegro starts: should the display go away under the game (its X
// server ended or was killed), the first thread that finds it out calls
// last_words, says on standard error in one line which display was lost,
// and ends the process at once with status; nothing else of the game runs
// after last_words, and nothing of Allegro's or the C library's clean-up
// (it would wait on the dead display).  last_words must need no display.
// Windows has no such end: DirectDraw keeps its own screen.
void end_when_display_lost(void (*last_words)(), int status);

#endif
