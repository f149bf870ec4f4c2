// The program: the command line, start-up with its console lines, the tick
// timer, the main loop (live, recorded or replayed) and shutdown.  The
// game's records are made and released in records.cpp, a pass is composed in
// pass.cpp, and a replay played headless in timedemo.cpp.
#include "game/game.h"

#include <allegro.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "state/state.h"
#include "base/console.h"
#include "base/game_files.h"
#include "base/memory_file.h"
#include "base/random.h"
#include "base/stop.h"
#include "platform/files.h"
#include "platform/library_messages.h"
#include "platform/process.h"
#include "platform/window.h"
#include "record/input.h"
#include "record/pointer.h"
#include "record/replay.h"
#include "lit/lighting_paths.h"
#include "sound/fsound.h"
#include "camera/camera.h"
#include "levels/catalogue.h"
#include "game/data_search.h"
#include "game/fingerprint.h"
#include "game/options.h"
#include "game/pass.h"
#include "game/player_settings.h"
#include "game/records.h"
#include "game/screen_fit.h"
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

// The screen the game shows its frame on, as it was opened: the mode, and
// the window's scale (the player's, or 0 for the largest that fits until a
// window is opened; kept for a return from full screen).
static display_mode shown_mode = DISPLAY_WINDOW;
static int window_scale = 0;

// The desktop's size, or 0 x 0 where the platform cannot say.
static void desktop_size(int *w, int *h)
{
    if (get_desktop_resolution(w, h) != 0)
        *w = *h = 0;
}

// Full screen first, as the game is meant to be played; a window when there
// is no full screen (or when the player asks for one).  Full screen keeps
// the display's own resolution and shows the frame as large as it fits, in
// whole steps, centred on black; --fullscreen-640 switches the display to
// 640x480 instead.  A window shows the frame `scale` times enlarged (0: the
// largest that fits the desktop).  Returns 0 when a mode is set, with the
// pointer mapped to the picture's scale and place.
static int open_screen(display_mode mode, int scale)
{
    int desktop_w = 0, desktop_h = 0;
    desktop_size(&desktop_w, &desktop_h);
    if (mode == DISPLAY_FULLSCREEN_640) {
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) != 0) {
            std::fprintf(stderr, "cannot switch to a 640x480 full screen in 32-bit colour: %s\n", allegro_error);
            return -1;
        }
    } else if (mode != DISPLAY_WINDOW) {
        // Without the desktop's size, the full screen is the game's own 640x480.
        const int w = desktop_w > 0 ? desktop_w : 640, h = desktop_h > 0 ? desktop_h : 480;
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, w, h, 0, 0) != 0) {
            if (mode == DISPLAY_FULLSCREEN) {
                std::fprintf(stderr, "cannot open a %ix%i full screen in 32-bit colour: %s\n", w, h, allegro_error);
                return -1;
            }
            std::fprintf(stderr, "no %ix%i full screen (%s); opening a window instead\n", w, h, allegro_error);
            mode = DISPLAY_WINDOW;
        }
    }
    if (mode == DISPLAY_WINDOW) {
        if (scale == 0)
            scale = desktop_w > 0 ? window_scale_for_desktop(desktop_w, desktop_h) : 4;
        const int window_w = FRAME_W * scale, window_h = FRAME_H * scale;
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_w, window_h, 0, 0) != 0) {
            std::fprintf(stderr, "cannot open a %ix%i window in 32-bit colour: %s\n", window_w, window_h,
                         allegro_error);
            return -1;
        }
        window_scale = scale;
    }
    const screen_layout layout = fullscreen_layout(SCREEN_W, SCREEN_H);
    screen_scale = layout.scale;
    screen_offset_x = layout.offset_x;
    screen_offset_y = layout.offset_y;
    shown_mode = mode;
    return 0;
}

// Alt+Enter or F11 while playing: from the window to full screen and back.
// The game's bitmaps are memory bitmaps and the timer, keyboard and mouse
// belong to Allegro's system, so a new mode leaves the game as it was; the
// pointer is put back over the same frame pixel.  Where the other mode
// cannot be opened the game stays as it was shown.  false when not even
// that can be reopened.
static bool toggle_screen(display_mode fullscreen_mode)
{
    const int game_x = pointer_x(), game_y = pointer_y();
    const display_mode was = shown_mode;
    const display_mode other = was == DISPLAY_WINDOW ? fullscreen_mode : DISPLAY_WINDOW;
    if (open_screen(other, window_scale) != 0 && open_screen(was, window_scale) != 0)
        return false;
    if (mouse_driven)
        place_pointer(game_x, game_y);
    std::fprintf(stderr, "now %s: the picture %i times enlarged\n",
                 shown_mode == DISPLAY_WINDOW ? "in a window" : "in full screen", screen_scale);
    remember_display(shown_mode);
    return true;
}

// The switch keys, pressed (not held): Alt+Enter or F11.  They are no input
// of the game's: it never reads them, and a recording never sees them.
static bool screen_switch_pressed()
{
    static bool was_down = false;
    const bool down = key[KEY_F11] || ((key[KEY_ENTER] || key[KEY_ENTER_PAD]) && (key_shifts & KB_ALT_FLAG));
    const bool pressed = down && !was_down;
    was_down = down;
    return pressed;
}

// A WAV file read through the game's own file calls (any path the system
// takes) and handed to Allegro from memory; null, and *why when it cannot be
// read (*why stays as it is when Allegro refuses it).
static SAMPLE *load_wav_file(const char *path, std::string *why)
{
    std::FILE *f = open_plain_file(path, why);
    if (!f)
        return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *why = "cannot be read";
        return nullptr;
    }
    memory_file m = {bytes.data(), (long)bytes.size(), 0};
    PACKFILE *pf = open_memory_file(&m);
    if (!pf)
        return nullptr;
    SAMPLE *sample = load_wav_pf(pf);
    pack_fclose(pf);
    return sample;
}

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
    glass = load_wav_file(glass_file.c_str(), &why);
    if (!glass)
        std::fprintf(stderr, "cannot load the sound %s (%s): the burst will be silent\n", glass_file.c_str(),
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

// Start-up: the console lines, Allegro with keyboard, timer, mouse and sound,
// the glass sound, the screen, the font and the text strips, the frame, the
// tick timer, the camera, and the first level.  0, or the exit status.
static int start_up(const game_options &options, char *argv0, unsigned seed)
{
    say("******************************\n");
    say("*         GLOWMITES          *\n");
    say("******************************\n");
    say("Initializing\n");

    say("Allegro Init");
    say(" OK!\n");
    name_window_class(program_name());  // Allegro makes the window as it starts
    if (allegro_init() != 0) {
        std::fprintf(stderr, "cannot start the graphics system: no display?\n");
        return EXIT_START_FAILED;
    }
    // Allegro has just put in its own handlers: ours again.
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

    say("  sound...");
    start_sound(options, argv0);
    set_color_depth(32);
    window_scale = options.scale;
    if (open_screen(options.display, options.scale) != 0) {
        allegro_exit();
        return EXIT_START_FAILED;
    }
    dress_window(mouse_driven ? "Glowmites" : "Glowmites Candle");
    set_color_conversion(COLORCONV_TOTAL);
    // The time at start-up, or the seed a replay was recorded with.
    seed_game_random(seed);
    say(" OK!\n");

    say("  font rendering...");
    if (!make_text_strips()) {
        std::fprintf(stderr, "out of memory for the text strips\n");
        allegro_exit();
        return EXIT_START_FAILED;
    }
    say(" OK!\n");

    say("  video pages...");
    shot = create_bitmap(FRAME_W, VIEW_H);
    if (!make_frame() || !shot) {
        say("buffer failed");
        return EXIT_START_FAILED;
    }
    say("buffer dimensions: %i x %i...", active_page->w, active_page->h);
    say(" OK!\n");

    say("  interrupt setup...");
    install_int_ex(timer, BPS_TO_TIMER(30));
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
            std::fprintf(stderr, "the replay %s has ended\n", options.replay.c_str());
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

        // The pointer dot comes after the screenshot so that shots never show
        // it.  A replay shows where the recorded pointer was.
        if (mouse_driven) {
            int x = replaying ? input_pointer_x() : pointer_x();
            int y = replaying ? input_pointer_y() : pointer_y();
            putpixel(active_page, x / 4, y / 4 + VIEW_TOP, makecol(255, 255, 255));
        }

        stretch_blit(active_page, screen, 0, 0, FRAME_W, FRAME_H, screen_offset_x, screen_offset_y,
                     FRAME_W * screen_scale, FRAME_H * screen_scale);
        wait_for_retrace();

        if (screen_switch_pressed() && !toggle_screen(fullscreen_mode)) {
            std::fprintf(stderr, "cannot show the game any more: it ends\n");
            break;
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
    release_game_records();
    if (shot)
        destroy_bitmap(shot);
    shot = nullptr;
    allegro_exit();
}

#define LIGHTING_VARIABLE "GLOWMITES_LIGHTING"

// The lighting's vector width, the widest the processor has unless
// GLOWMITES_LIGHTING names another (sse2, avx, avx2, avx512): every width
// draws the same frames, and this is how each one is checked on a whole
// game.  Said on standard error when asked for.
static void choose_lighting_width()
{
    std::string wanted;
    if (!environment_variable(LIGHTING_VARIABLE, &wanted) || wanted.empty())
        return;
    // Named as the lighting names its widths, in any case, the dash optional.
    auto plain = [](std::string name) {
        std::string out;
        for (char c : name)
            if (c != '-')
                out += (char)std::tolower((unsigned char)c);
        return out;
    };
    for (int path = 0; path < LIGHTING_PATHS; path++) {
        if (plain(wanted) != plain(lighting_path_name(path)))
            continue;
        if (!lighting_path_available(path))
            break;
        use_lighting_path(path);
        std::fprintf(stderr, "%s: the lighting is drawn %s wide, as %s asks\n", program_name(), wanted.c_str(),
                     LIGHTING_VARIABLE);
        return;
    }
    std::fprintf(stderr, "%s: %s=%s is not a width this processor has (sse2, avx, avx2, avx512): the widest is used\n",
                 program_name(), LIGHTING_VARIABLE, wanted.c_str());
}

// The replay named on the command line, opened and checked from end to end
// before anything starts: one line and EXIT_REFUSED when it cannot be played
// by this program; a replay cut short is played, and said to be.  EXIT_OK, or
// the exit status.
static int load_replay(const std::string &file, replay *out)
{
    std::string error;
    if (!open_replay(file.c_str(), out, &error)) {
        // Asked to stop while a long replay was being checked.
        if (error.empty() && stop_requested())
            return EXIT_SIGNAL_BASE + stop_requested();
        std::fprintf(stderr, "%s: cannot play the replay %s: %s\n", program_name(), file.c_str(), error.c_str());
        return EXIT_REFUSED;
    }
    int mine = mouse_driven ? REPLAY_MOUSE_PROGRAM : REPLAY_CAMERA_PROGRAM;
    if (out->program != mine) {
        std::fprintf(stderr, "%s: cannot play the replay %s: it was recorded by %s\n", program_name(),
                     file.c_str(), out->program == REPLAY_MOUSE_PROGRAM ? "glowmites-mouse" : "glowmites-camera");
        return EXIT_REFUSED;
    }
    if (out->cut_short)
        std::fprintf(stderr, "%s: the replay %s ends early, after %ld whole passes without its end: it was cut short\n",
                     program_name(), file.c_str(), out->passes);
    return EXIT_OK;
}

// The game files the replay was recorded with against the ones it is played
// on (once the data folder is found): what differs is said on standard error
// and the replay is played all the same, unless --check-data asks for
// EXIT_DATA_DIFFERS instead.
static int compare_replay_data(const game_options &options, const replay &rec)
{
    if (rec.data_files.empty()) {
        if (options.check_data)
            std::fprintf(stderr,
                         "%s: the replay %s does not say which game files it was recorded with: "
                         "--check-data cannot check them\n",
                         program_name(), options.replay.c_str());
        return EXIT_OK;
    }
    std::string differ = replay_data_differences(rec.data_files, game_data_fingerprint());
    if (differ.empty())
        return EXIT_OK;
    std::fprintf(stderr, "%s: the replay %s was recorded with other game files: %s\n", program_name(),
                 options.replay.c_str(), differ.c_str());
    return options.check_data ? EXIT_DATA_DIFFERS : EXIT_OK;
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

int game_main(int argc, char **argv)
{
    // Before any file is opened: no file may become the console, and a
    // signal ends the game in order from here on.
    make_standard_files_safe();
    catch_stop_signals();

    // The command line is read, and the game's files found, before the game
    // says anything: without options the console is exactly as it always was.
    game_options options;
    std::string refused;
    if (parse_options(argc, argv, &options, &refused) != OPTIONS_OK) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        return EXIT_REFUSED;
    }
    if (options.help) {
        print_usage(stdout);
        return EXIT_OK;
    }
    if (options.version) {
        print_version(stdout);
        return EXIT_OK;
    }
    if (mouse_driven && (options.camera_given || options.camera_source_given))
        std::fprintf(stderr, "%s watches no camera: --camera and --camera-source are ignored\n",
                     program_name());
    if (!options.replay.empty()) {
        int refused_replay = load_replay(options.replay, &played);
        if (refused_replay != EXIT_OK)
            return refused_replay;
    }
    std::string data_variable;
    const bool data_variable_set = environment_variable(DATA_VARIABLE, &data_variable);
    if (!find_data_folder(options.data, data_variable_set ? data_variable.c_str() : nullptr, running_program_dir()))
        return EXIT_START_FAILED;
    if (!options.replay.empty()) {
        int other_files = compare_replay_data(options, played);
        if (other_files != EXIT_OK)
            return other_files;
    }
    choose_lighting_width();
    // The settings file is the player's, for playing: a timedemo reads none.
    if (!options.timedemo) {
        take_player_settings(&options);
        choose_screenshot_folder(options.screenshots);
    }
    choose_camera(options.camera, options.camera_source_given ? options.camera_source.c_str() : nullptr);

    if (options.timedemo)
        return timedemo_status(run_timedemo(options.replay, played, options.frames));

    unsigned seed = static_cast<unsigned>(std::time(nullptr));
    if (!options.replay.empty()) {
        seed = played.seed;
        current_level = played.start_level;
        use_replay_input(&played);
    } else {
        use_live_input();
    }
    if (!options.record.empty()) {
        std::string error;
        if (!start_replay(&recorder, options.record.c_str(),
                          mouse_driven ? REPLAY_MOUSE_PROGRAM : REPLAY_CAMERA_PROGRAM, current_level, seed,
                          game_data_fingerprint(), options.force, &error)) {
            std::fprintf(stderr, "%s: cannot record into %s: %s\n", program_name(), options.record.c_str(),
                         error.c_str());
            return EXIT_REFUSED;
        }
        recording = true;
        record_input(&recorder);
    }

    int status = start_up(options, argv ? argv[0] : nullptr, seed);
    if (status != 0) {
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
