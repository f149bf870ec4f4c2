// The entry point of one program.  Compiled once per program with the start
// value of mouse_driven: 1 for glowmites-mouse, 0 for glowmites-camera.
#include <allegro.h>

#include "core/game.h"
#include "core/state.h"

int mouse_driven = GLOWMITES_MOUSE_DRIVEN;

int main(int argc, char **argv)
{
    return game_main(argc, argv);
}
END_OF_MAIN()
