// floor: the least a program like glowmites can cost.  A bare Allegro 4
// program that opens the same 640x480 screen and, every pass until Escape,
// clears a 160x120 frame, stretches it onto the screen and waits for the
// retrace, as the game's main loop does around its own work.  It says
// "first pass" on standard output when its first pass begins.  The figures of
// the game are measured against it, side by side (bench/lean_and_fast.py).
// With --sound it also installs Allegro's sound as the game does: whatever
// the system's sound driver brings along (libraries it loads, start-up time)
// it then brings to the floor too.
#include <allegro.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (allegro_init() != 0)
        return 1;
    install_keyboard();
    install_timer();
    install_mouse();
    if (argc > 1 && std::strcmp(argv[1], "--sound") == 0)
        install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0)
        return 1;
    BITMAP *frame = create_bitmap(160, 120);
    bool first = true;
    while (!key[KEY_ESC]) {
        if (first) {
            std::printf("first pass\n");
            std::fflush(stdout);
            first = false;
        }
        clear_to_color(frame, makecol(0, 0, 0));
        stretch_blit(frame, screen, 0, 0, 160, 120, 0, 0, SCREEN_W, SCREEN_H);
        vsync();
    }
    destroy_bitmap(frame);
    allegro_exit();
    return 0;
}
END_OF_MAIN()
