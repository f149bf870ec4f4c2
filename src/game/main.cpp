// The entry point of one program.  Compiled once per program with the start
// value of mouse_driven: 1 for glowmites-mouse, 0 for glowmites-camera; the
// two programs differ in nothing else.
#include <allegro.h>

#include "state/state.h"
#include "game/game.h"

int main(int argc, char **argv)
{
    mouse_driven = GLOWMITES_MOUSE_DRIVEN;
    return game_main(argc, argv);
}
END_OF_MAIN()
