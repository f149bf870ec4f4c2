// Capture in the browser: the page's camera through getUserMedia, which the
// camera page's script (dist/web/site/camera.js, glowCamera) opens and
// draws, picture by picture, into a 160x120 canvas; the reader copies the
// newest of those pictures into the game without waiting (the browser has
// no grabber thread: the camera's grabber is side work of the main loop).
// A program without that script (the node build) has no camera.  A picture
// source is left to the game's own reader of numbered BMP series.
#include "platform/capture.h"

#include <emscripten.h>

#include <cstdio>

#include "base/console.h"

// The game's brightness, contrast, hue and saturation, the same values the
// other systems give their cameras; the page applies those the browser's
// camera track takes.
static const int camera_settings[4] = {-10, 20, 6, 80};

// How long the game waits for the player (or the browser) to answer the
// request for the camera before it goes on without it.
static const int answer_limit_ms = 60000;

// The page's camera: 1 asked for, 0 no page camera here.
EM_JS(int, web_camera_ask, (int w, int h, int fps, int brightness, int contrast, int hue, int saturation), {
    if (typeof glowCamera == "undefined")
        return 0;
    glowCamera.open(w, h, fps, {brightness : brightness, contrast : contrast, hue : hue, saturation : saturation});
    return 1;
});

// 0 while the browser has not answered, 1 open with its first picture, 2
// refused or absent.
EM_JS(int, web_camera_state, (), { return glowCamera.state; });

// The reason the camera did not open (which 0), or the settings its track
// did not take (which 1), as text into buffer.
EM_JS(void, web_camera_words, (int which, char *buffer, int size),
      { stringToUTF8(which ? glowCamera.unapplied : glowCamera.reason, buffer, size); });

// The newest picture into bgr (blue, green, red), 1 when a new one came.
EM_JS(int, web_camera_take, (unsigned char *bgr), {
    var rgba = glowCamera.take();
    if (!rgba)
        return 0;
    for (var i = 0, o = bgr; i < rgba.length; i += 4, o += 3) {
        HEAPU8[o] = rgba[i + 2];
        HEAPU8[o + 1] = rgba[i + 1];
        HEAPU8[o + 2] = rgba[i];
    }
    return 1;
});

EM_JS(void, web_camera_close, (), {
    if (typeof glowCamera != "undefined")
        glowCamera.close();
});

static unsigned char picture[CAMERA_BYTES];

// Never waits: null when no new picture has come since the last call.
static const unsigned char *read_page_camera() { return web_camera_take(picture) ? picture : nullptr; }

// Waits, the page going on, for the browser's answer; 0 after the limit.
static int wait_for_answer()
{
    for (int waited = 0; waited < answer_limit_ms; waited += 20) {
        const int state = web_camera_state();
        if (state != 0)
            return state;
        emscripten_sleep(20);
    }
    return 0;
}

capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read)
{
    (void)index;
    if (source && *source)
        return CAPTURE_SERIES;
    if (!web_camera_ask(CAMERA_W, CAMERA_H, 15, camera_settings[0], camera_settings[1], camera_settings[2],
                        camera_settings[3]))
        return CAPTURE_NONE;
    char words[256];
    const int state = wait_for_answer();
    if (state != 1) {
        if (state == 0)
            std::fprintf(stderr, "%s: the browser gave no answer to the request for it within %d s\n", name.c_str(),
                         answer_limit_ms / 1000);
        else {
            // No camera at all has no words of the browser's: the game's own
            // line says it.
            web_camera_words(0, words, sizeof words);
            if (*words)
                std::fprintf(stderr, "%s: the browser did not open it (%s)\n", name.c_str(), printable(words).c_str());
        }
        web_camera_close();
        return CAPTURE_NONE;
    }
    web_camera_words(1, words, sizeof words);
    if (*words)
        std::fprintf(stderr, "%s keeps its own %s: the browser's camera does not take the game's\n", name.c_str(),
                     printable(words).c_str());
    *read = read_page_camera;
    return CAPTURE_OPEN;
}

bool capture_reads_other_pictures() { return false; }

bool decode_other_picture(const std::vector<unsigned char> &file, int largest_side, std::vector<unsigned char> *bgr,
                          int *w, int *h, std::string *why)
{
    (void)file;
    (void)largest_side;
    (void)bgr;
    (void)w;
    (void)h;
    why->clear();
    return false;
}

void close_capture() { web_camera_close(); }

void capture_thread_begins() {}

void capture_thread_ends() {}
