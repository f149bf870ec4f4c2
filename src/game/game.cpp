// The program: the command line, start-up with its console lines, the tick
// timer, the main loop (live, recorded or replayed) and shutdown.  The
// game's resources are made and released in resources.cpp, a pass is
// composed in pass.cpp, the screen is display.cpp's, and a replay played
// headless is timedemo.cpp's.
#include "game/game.h"

#include <allegro.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "state/state.h"
#include "base/console.h"
#include "base/game_files.h"
#include "base/random.h"
#include "base/stop.h"
#include "platform/library_messages.h"
#include "platform/process.h"
#include "platform/window.h"
#include "record/input.h"
#include "record/pointer.h"
#include "record/replay.h"
#include "sound/fsound.h"
#include "sound/sample_file.h"
#include "camera/camera.h"
#include "levels/catalogue.h"
#include "game/data_search.h"
#include "game/display.h"
#include "game/fingerprint.h"
#include "game/frames.h"
#include "game/lighting_choice.h"
#include "game/options.h"
#include "game/pass.h"
#include "game/player_settings.h"
#include "game/replay_checks.h"
#include "game/resources.h"
#include "game/screenshots.h"
#include "game/timedemo.h"

// The tick timer's callback, on Allegro's timer thread: it counts and does
// nothing else.  Everything the tick changes is changed on the main thread.
static void timer()
{
    tim.fetch_add(1);
}

// Made at start-up, kept for the whole run: the screenshot bitmap (the view),
// and the replay being recorded or played.
static BITMAP *shot = nullptr;
static replay_writer recorder;
static bool recording = false;
static bool recording_failed = false;  // the run ends with EXIT_OUTPUT_FAILED
static replay played;

// ---- start-up ---------------------------------------------------------------------

// The sound line's work: our audio layer, Allegro's sound and the glass
// sound.  What is missing is said on standard error; the console line says
// "NO SOUND!" when there is no sound at all, asked for (--no-sound: no
// device is opened) or not.
static void start_sound(const game_options &options, char *argv0)
{
    hush_sound_library();
    FSOUND_Init(44100, 32, 0);
    set_sound_volumes();
    if (options.no_sound) {
        std::fprintf(stderr, "%s: no sound, as asked (--no-sound)\n", program_name());
        say("NO SOUND!");
        return;
    }
    int sound_failed = install_sound(DIGI_AUTODETECT, MIDI_NONE, argv0);
    const std::string glass_file = game_file(GAME_GLASS_FILE);
    std::string why = "not a sound Allegro can read";
    glass = load_sample_file(glass_file.c_str(), &why);
    if (!glass)
        std::fprintf(stderr, "cannot load the sound %s (%s): the burst will be silent\n", printable(glass_file).c_str(),
                     why.c_str());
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
}

// The display gone, on whichever thread found it out: the recording is
// finished with its end, as far as it went (it needs no display).
static void finish_recording_for_good() { finish_replay_at_exit(&recorder); }

// The first lines, Allegro, and its keyboard, timer and mouse.  false when
// Allegro cannot start (said on standard error).
static bool start_allegro()
{
    say("******************************\n");
    say("*         GLOWMITES          *\n");
    say("******************************\n");
    say("Initializing\n");

    say("Allegro Init");
    say(" OK!\n");
    name_window_class(program_name());  // Allegro makes the window as it starts
    end_when_display_lost(finish_recording_for_good, EXIT_DISPLAY_LOST);
    // Allegro puts in handlers of its own as it starts, which abort inside
    // X: a stop signal waits until ours are back.
    hold_stop_signals();
    if (allegro_init() != 0) {
        catch_stop_signals();
        std::fprintf(stderr, "cannot start the graphics system: no display?\n");
        return false;
    }
    catch_stop_signals();

    say("  keyboard...");
    install_keyboard();
    say(" OK!\n");

    say("  interrupts...");
    install_timer();
    say(" OK!\n");

    say("  mouse...");
    install_mouse();
    say(" OK!\n");
    return true;
}

// The rest of the sound line: the sound, the screen in 32-bit colour and the
// game's random numbers from seed.  false when no screen can be opened.
static bool start_sound_and_screen(const game_options &options, char *argv0, unsigned seed)
{
    say("  sound...");
    start_sound(options, argv0);
    set_color_depth(32);
    if (open_screen(options.display, options.scale) != 0) {
        allegro_exit();
        return false;
    }
    dress_window(mouse_driven ? "Glowmites" : "Glowmites Candle");
    set_color_conversion(COLORCONV_TOTAL);
    // The time at start-up, or the seed a replay was recorded with.
    seed_game_random(seed);
    say(" OK!\n");
    return true;
}

// The font and the text strips, the frame and the screenshot's bitmap.
static bool make_strips_and_pages()
{
    say("  font rendering...");
    if (!make_text_strips()) {
        std::fprintf(stderr, "out of memory for the text strips\n");
        allegro_exit();
        return false;
    }
    say(" OK!\n");

    say("  video pages...");
    shot = create_bitmap(FRAME_W, VIEW_H);
    if (!make_frame() || !shot) {
        say("buffer failed");
        return false;
    }
    say("buffer dimensions: %i x %i...", active_page->w, active_page->h);
    say(" OK!\n");
    return true;
}

// Start-up: the console lines, Allegro with keyboard, timer, mouse and sound,
// the glass sound, the screen, the font and the text strips, the frame, the
// tick timer, the camera, and the first level.  0, or the exit status.
static int start_up(const game_options &options, char *argv0, unsigned seed)
{
    if (!start_allegro() || !start_sound_and_screen(options, argv0, seed) || !make_strips_and_pages())
        return EXIT_START_FAILED;

    say("  interrupt setup...");
    install_int_ex(timer, BPS_TO_TIMER(TICKS_PER_SECOND));
    say(" OK!\n");

    // A replay never looks at the camera: its pictures are recorded.
    say("Setting up camera...");
    if (!mouse_driven && options.replay.empty())
        setup_camera();
    say("DONE!\n");

    say("Starting up...");
    beginlevel(current_level, 0);
    return EXIT_OK;
}

// ---- the main loop and shutdown -------------------------------------------------

// The pointer dot, after the screenshot so that shots never show it.  A
// replay shows where the recorded pointer was.
static void draw_pointer_dot(bool replaying)
{
    int x = replaying ? input_pointer_x() : pointer_x();
    int y = replaying ? input_pointer_y() : pointer_y();
    putpixel(active_page, x / GAME_SCREEN_SCALE, y / GAME_SCREEN_SCALE + VIEW_TOP, makecol(255, 255, 255));
}

// The main loop, until Escape, the window's close button, a stop signal or
// the end of a replay.  One pass: the frame cleared, the counted ticks, the
// warp step, the frame composed, the candle finder (camera build), a
// screenshot while S is held, the pointer dot (mouse build), the stretch
// onto the screen, the retrace, and the switch between window and full
// screen when asked.
static void main_loop(const game_options &options)
{
    const bool replaying = current_input_source() == INPUT_REPLAY;
    const display_mode fullscreen_mode =
        options.display == DISPLAY_FULLSCREEN_640 ? DISPLAY_FULLSCREEN_640 : DISPLAY_FULLSCREEN;
    while (!key[KEY_ESC] && !close_requested() && !stop_requested()) {
        if (!take_pass_input()) {
            std::fprintf(stderr, "the replay %s has ended\n", printable(options.replay).c_str());
            break;
        }
        compose_pass();
        if (!options.frames.empty())
            write_replay_frame(options.frames, replay_pass_number(), active_page);

        // A replay watched in the window saves no screenshots (--frames is
        // the way to its pictures); the S it holds is still its input.
        screenshot_pass(input_key_s() && !replaying, shot, active_page);
        end_pass_input();
        music_key_pass();
        if (mouse_driven)
            draw_pointer_dot(replaying);

        stretch_blit(active_page, screen, 0, 0, FRAME_W, FRAME_H, screen_offset_x, screen_offset_y,
                     FRAME_W * screen_scale, FRAME_H * screen_scale);
        wait_for_retrace();

        if (screen_switch_pressed()) {
            if (!toggle_screen(fullscreen_mode)) {
                std::fprintf(stderr, "cannot show the game any more: it ends\n");
                break;
            }
            excuse_switch_wait();
        }
    }
}

static void shut_down()
{
    if (recording) {
        if (!finish_replay(&recorder))
            recording_failed = true;
        record_input(nullptr);
        recording = false;
    }
    // The music's feeders stop and give their voices back before Allegro's
    // sound goes; then the designed order.
    fsound_stop_all();
    remove_timer();
    remove_sound();
    FSOUND_Close();
    if (!mouse_driven)
        release_camera();
    // What the game made, it releases (the music went with FSOUND_Close).
    release_game_resources();
    if (shot)
        destroy_bitmap(shot);
    shot = nullptr;
    allegro_exit();
}

// ---- the run, step by step ---------------------------------------------------------

// The command line, read before the game says anything: without options the
// console is exactly as it always was.  true to go on; false when the run is
// over (a refusal, or --help or --version done), with *status its end.
static bool take_command_line(int argc, char **argv, game_options *options, int *status)
{
    std::string refused;
    *status = EXIT_OK;
    if (parse_options(argc, argv, options, &refused) != OPTIONS_OK) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        *status = EXIT_REFUSED;
        return false;
    }
    if (options->help || options->version) {
        (options->help ? print_usage : print_version)(stdout);
        return false;
    }
    if (mouse_driven && (options->camera_given || options->camera_source_given))
        std::fprintf(stderr, "%s watches no camera: --camera and --camera-source are ignored\n", program_name());
    return true;
}

// The replay asked for, checked; the game's files found; the replay's files
// compared with them.  EXIT_OK, or the exit status.
static int find_what_to_play(const game_options &options)
{
    if (!options.replay.empty()) {
        int refused_replay = load_replay(options.replay, &played);
        if (refused_replay != EXIT_OK)
            return refused_replay;
    }
    std::string data_variable;
    const bool data_variable_set = environment_variable(DATA_VARIABLE, &data_variable);
    if (!find_data_folder(options.data, data_variable_set ? data_variable.c_str() : nullptr, running_program_dir()))
        return EXIT_START_FAILED;
    return options.replay.empty() ? EXIT_OK : compare_replay_data(options, played);
}

// The choices of the run: the lighting's width, the player's settings and
// screenshot folder (the settings file is the player's, for playing: a
// timedemo reads none), and the camera.
static void take_choices(game_options *options)
{
    choose_lighting_width();
    if (!options->timedemo) {
        take_player_settings(options);
        choose_screenshot_folder(options->screenshots);
    }
    choose_camera(options->camera, options->camera_source_given ? options->camera_source.c_str() : nullptr);
}

// The timedemo's end as the run's exit status.
static int timedemo_status(timedemo_outcome outcome)
{
    switch (outcome) {
    case TIMEDEMO_PLAYED: return EXIT_OK;
    case TIMEDEMO_NOTHING_PLAYED: return EXIT_START_FAILED;
    case TIMEDEMO_CHANGED: return EXIT_REFUSED;
    case TIMEDEMO_OUTPUT_FAILED: return EXIT_OUTPUT_FAILED;
    case TIMEDEMO_STOPPED: return EXIT_SIGNAL_BASE + stop_requested();
    }
    return EXIT_OK;
}

// Where the input comes from (live, or the replay with its seed and start
// level), and the recording asked for.  The seed of the run's random
// numbers into *seed; EXIT_OK, or the exit status.
static int take_input(const game_options &options, unsigned *seed)
{
    *seed = static_cast<unsigned>(std::time(nullptr));
    if (!options.replay.empty()) {
        *seed = played.seed;
        current_level = played.start_level;
        use_replay_input(&played);
    } else {
        use_live_input();
    }
    if (options.record.empty())
        return EXIT_OK;
    std::string error;
    if (!start_replay(&recorder, options.record.c_str(), mouse_driven ? REPLAY_MOUSE_PROGRAM : REPLAY_CAMERA_PROGRAM,
                      current_level, *seed, game_data_fingerprint(), options.force, &error)) {
        std::fprintf(stderr, "%s: cannot record into %s: %s\n", program_name(), printable(options.record).c_str(),
                     printable(error).c_str());
        return EXIT_REFUSED;
    }
    recording = true;
    record_input(&recorder);
    return EXIT_OK;
}

// The game played: start-up, the main loop and shutdown.  The exit status.
static int play(const game_options &options, char *argv0, unsigned seed)
{
    int status = start_up(options, argv0, seed);
    if (status != EXIT_OK) {
        // The game never started: the file asked for stays as it was.
        if (recording)
            cancel_replay(&recorder);
        return status;
    }
    main_loop(options);
    if (stop_requested())
        limit_shutdown_time();
    shut_down();
    if (recording_failed || frames_failed())
        return EXIT_OUTPUT_FAILED;
    if (stop_requested())
        return EXIT_SIGNAL_BASE + stop_requested();
    return EXIT_OK;
}

int game_main(int argc, char **argv)
{
    // Before any file is opened: no file may become the console, and a
    // signal ends the game in order from here on.
    make_standard_files_safe();
    catch_stop_signals();

    game_options options;
    int status = EXIT_OK;
    if (!take_command_line(argc, argv, &options, &status))
        return status;
    if ((status = find_what_to_play(options)) != EXIT_OK)
        return status;
    take_choices(&options);
    if (options.timedemo)
        return timedemo_status(run_timedemo(options.replay, played, options.frames));
    unsigned seed = 0;
    if ((status = take_input(options, &seed)) != EXIT_OK)
        return status;
    return play(options, argv ? argv[0] : nullptr, seed);
}
