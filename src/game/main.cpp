// The entry point of one program.  Compiled once per program with the start
// value of mouse_driven: 1 for glowmites-mouse, 0 for glowmites-camera; the
// two programs differ in nothing else.
#include <allegro.h>

#include "state/state.h"
#include "platform/process.h"
#include "platform/window.h"
#include "game/game.h"

// The window's icon, made with the desktop icons by the asset generator.
#ifdef GLOW_WINDOW_ICON
#include GLOW_WINDOW_ICON
#endif

int main(int argc, char **argv)
{
    mouse_driven = GLOWMITES_MOUSE_DRIVEN;
#ifdef GLOW_WINDOW_ICON
    use_window_icon(GLOW_WINDOW_ICON_DATA);
#endif
    argv = command_line_in_utf8(&argc, argv);
    return game_main(argc, argv);
}
END_OF_MAIN()
