// The entry function's work: start-up with its console lines, the tick timer,
// the main loop, screenshots and shutdown.
#include "core/game.h"

#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "camera/camera.h"
#include "core/console.h"
#include "core/state.h"
#include "core/tick.h"
#include "draw/frame.h"
#include "draw/glowmite.h"
#include "levels/catalogue.h"
#include "levels/warp.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "sound/fsound.h"
#include "text/font_file.h"
#include "text/narration.h"
#include "text/text_line.h"

// The tick timer's callback, on Allegro's timer thread: it counts and does
// nothing else.  Everything the tick changes is changed on the main thread.
void timer()
{
    tim.fetch_add(1);
}

// Saves the level view (frame rows 20..99) as sss/shotNNNN.bmp.  The folder
// is made when missing; a failed save is reported, and the caller advances
// the counter either way.
int save_screenshot(BITMAP *shot, BITMAP *frame, int counter)
{
    blit(frame, shot, 0, VIEW_TOP, 0, 0, FRAME_W, VIEW_H);
    if (mkdir("sss", 0755) != 0 && errno != EEXIST)
        std::fprintf(stderr, "cannot create the screenshot folder sss: %s\n", std::strerror(errno));
    char name[64];
    std::snprintf(name, sizeof name, "sss/shot%04i.bmp", counter);
    if (save_bmp(name, shot, nullptr) != 0) {
        std::fprintf(stderr, "cannot save the screenshot %s\n", name);
        return -1;
    }
    return 0;
}

// Fullscreen first, as the game is meant to be played; a window when the
// display cannot switch.  Returns 0 when a mode is set.
static int open_screen()
{
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) == 0)
        return 0;
    std::fprintf(stderr, "no 640x480 full screen (%s); opening a window instead\n", allegro_error);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) == 0)
        return 0;
    std::fprintf(stderr, "cannot open a 640x480 screen in 32-bit colour: %s\n", allegro_error);
    return -1;
}

static void shut_down()
{
    remove_timer();
    remove_sound();
    FSOUND_Close();
    if (!mouse_driven)
        release_camera();
    allegro_exit();
}

int game_main(int argc, char **argv)
{
    (void)argc;

    say("******************************\n");
    say("*         GLOWMITES          *\n");
    say("******************************\n");
    say("Initializing\n");

    say("Allegro Init");
    say(" OK!\n");
    if (allegro_init() != 0) {
        std::fprintf(stderr, "cannot start the graphics system: no display?\n");
        return 1;
    }

    say("  keyboard...");
    install_keyboard();
    say(" OK!\n");

    say("  interrupts...");
    install_timer();
    say(" OK!\n");

    say("  mouse...");
    install_mouse();
    say(" OK!\n");

    say("  sound...");
    FSOUND_Init(44100, 32, 0);
    int sound_failed = install_sound(DIGI_AUTODETECT, MIDI_NONE, argv ? argv[0] : nullptr);
    glass = load_wav("glass.wav");
    if (!glass)
        std::fprintf(stderr, "cannot load the sound glass.wav: the burst will be silent\n");
    if (sound_failed)
        say("NO SOUND!");
    set_color_depth(32);
    if (open_screen() != 0) {
        allegro_exit();
        return 1;
    }
    set_color_conversion(COLORCONV_TOTAL);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    say(" OK!\n");

    say("  font rendering...");
    letters = load_font_file("font.bmp");  // null, and one line on stderr, when unusable
    header = create_text_line();
    footer = create_text_line();
    if (!header || !footer) {
        std::fprintf(stderr, "out of memory for the text strips\n");
        allegro_exit();
        return 1;
    }
    say(" OK!\n");

    say("  video pages...");
    BITMAP *shot = create_bitmap(FRAME_W, VIEW_H);
    active_page = create_bitmap(FRAME_W, FRAME_H);
    if (!active_page || !shot) {
        say("buffer failed");
        return 1;
    }
    say("buffer dimensions: %i x %i...", active_page->w, active_page->h);
    say(" OK!\n");

    say("  interrupt setup...");
    install_int_ex(timer, BPS_TO_TIMER(30));
    say(" OK!\n");

    say("Setting up camera...");
    if (!mouse_driven)
        setup_camera();
    say("DONE!\n");

    say("Starting up...");
    beginlevel(current_level, 0);

    int shots = 0;
    while (!key[KEY_ESC]) {
        clear_to_color(active_page, makecol(0, 0, 0));

        // Every tick the timer counted since the last pass runs now, so the
        // simulation keeps 30 ticks per second even after a slow pass.
        while (tim.load() > 0) {
            timer_proc();
            tim.fetch_sub(1);
        }

        check_lvl();
        rysuj();
        if (!mouse_driven)
            find_candle();

        if (key[KEY_S]) {
            save_screenshot(shot, active_page, shots);
            shots++;
        }

        // The pointer dot comes after the screenshot so that shots never show it.
        if (mouse_driven)
            putpixel(active_page, mouse_x / 4, mouse_y / 4 + VIEW_TOP, makecol(255, 255, 255));

        stretch_blit(active_page, screen, 0, 0, FRAME_W, FRAME_H, 0, 0, SCREEN_W, SCREEN_H);
        vsync();
    }

    shut_down();
    return 0;
}

void reset_all_state()
{
    reset_game_state();
    reset_sprites();
    reset_lights();
    reset_quotes();
    reset_warpblocks();
    reset_particles();
    reset_catalogue();
}
