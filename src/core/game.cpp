// The entry function's work: the command line, start-up with its console
// lines, the tick timer, the main loop and shutdown.
#include "core/game.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "camera/camera.h"
#include "core/console.h"
#include "core/data_search.h"
#include "core/files.h"
#include "core/options.h"
#include "core/pointer.h"
#include "core/screenshots.h"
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
#include "text/narration.h"
#include "text/text_line.h"

// The tick timer's callback, on Allegro's timer thread: it counts and does
// nothing else.  Everything the tick changes is changed on the main thread.
void timer()
{
    tim.fetch_add(1);
}

// Full screen first, as the game is meant to be played; a window when the
// display cannot switch (or when the player asks for one).  Full screen is
// always 640x480; a window shows the frame `scale` times enlarged.  Returns 0
// when a mode is set, with the pointer mapped to the mode's scale.
static int open_screen(display_mode mode, int scale)
{
    const int window_w = FRAME_W * scale, window_h = FRAME_H * scale;
    if (mode != DISPLAY_WINDOW) {
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) == 0) {
            screen_scale = SCREEN_W / FRAME_W;
            return 0;
        }
        if (mode == DISPLAY_FULLSCREEN) {
            std::fprintf(stderr, "cannot switch to a 640x480 full screen in 32-bit colour: %s\n",
                         allegro_error);
            return -1;
        }
        std::fprintf(stderr, "no 640x480 full screen (%s); opening a window instead\n", allegro_error);
    }
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_w, window_h, 0, 0) == 0) {
        screen_scale = SCREEN_W / FRAME_W;
        return 0;
    }
    std::fprintf(stderr, "cannot open a %ix%i window in 32-bit colour: %s\n", window_w, window_h,
                 allegro_error);
    return -1;
}

static void shut_down()
{
    // The music's feeders stop and give their voices back before Allegro's
    // sound goes; then the designed order.
    fsound_stop_all();
    remove_timer();
    remove_sound();
    FSOUND_Close();
    if (!mouse_driven)
        release_camera();
    allegro_exit();
}

int game_main(int argc, char **argv)
{
    // The command line is read, and the game's files found, before the game
    // says anything: without options the console is exactly as it always was.
    game_options options;
    std::string refused;
    if (parse_options(argc, argv, &options, &refused) != OPTIONS_OK) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        return 2;
    }
    if (options.help) {
        print_usage(stdout);
        return 0;
    }
    if (options.version) {
        print_version(stdout);
        return 0;
    }
    if (mouse_driven && (options.camera_given || options.camera_source_given))
        std::fprintf(stderr, "%s watches no camera: --camera and --camera-source are ignored\n",
                     program_name());
    if (!find_data_folder(options.data, std::getenv(DATA_VARIABLE), running_program_dir()))
        return 1;
    choose_camera(options.camera, options.camera_source_given ? options.camera_source.c_str() : nullptr);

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
    glass = load_wav(game_file("glass.wav").c_str());
    if (!glass)
        std::fprintf(stderr, "cannot load the sound %s: the burst will be silent\n",
                     game_file("glass.wav").c_str());
    // With no sound device Allegro still "succeeds", with its silent driver
    // and no voices: that is no sound too, and is said as such.
    if (!sound_failed && (!digi_driver || digi_driver->id == DIGI_NONE || digi_driver->voices <= 0)) {
        sound_failed = 1;
        std::fprintf(stderr, "no sound device was found: the game plays without sound\n");
    } else if (sound_failed) {
        std::fprintf(stderr, "cannot start the sound: %s\n", allegro_error);
    }
    if (sound_failed)
        say("NO SOUND!");
    set_color_depth(32);
    if (open_screen(options.display, options.scale) != 0) {
        allegro_exit();
        return 1;
    }
    set_color_conversion(COLORCONV_TOTAL);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    say(" OK!\n");

    say("  font rendering...");
    letters = load_bitmap_font(game_file("font.bmp").c_str(), nullptr, nullptr);
    if (!letters)
        std::fprintf(stderr, "cannot load the font %s: the text strips stay dark\n",
                     game_file("font.bmp").c_str());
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

        if (key[KEY_S])
            take_screenshot(shot, active_page);

        // The pointer dot comes after the screenshot so that shots never show it.
        if (mouse_driven)
            putpixel(active_page, pointer_x() / 4, pointer_y() / 4 + VIEW_TOP, makecol(255, 255, 255));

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
    reset_screenshots();
    set_data_folder(nullptr);
    screen_scale = 4;
}
