/* Allegro's screen in the browser: a memory bitmap of 32-bit pixels that
 * vsync() shows on the page's canvas (#canvas) and then waits for the
 * browser's next picture (requestAnimationFrame; in node, a 60th of a
 * second).  The window and the full screen are one driver each, as on the
 * desktop, both sized to the page's room for the picture; a switch to the
 * full screen (not the first screen opened: a page opens in the page) also
 * asks the browser for its full screen (the Fullscreen API, granted from a
 * key or a click), and a switch back leaves it. */
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <stdint.h>
#include <stdlib.h>

#include "web_allegro.h"

static unsigned char *pixels = NULL; /* the screen's, 0x00RRGGBB each */
static unsigned char *shown = NULL;  /* the canvas's, red, green, blue, alpha */
static int screen_w = 0, screen_h = 0;
static int screens_opened = 0; /* in this run */

/* The browser's next picture: Asyncify unwinds the game's loop meanwhile
 * (web_next_frame is one of ASYNCIFY_IMPORTS, cmake/web.cmake). */
EM_JS(void, web_next_frame, (void), {
    Asyncify.handleSleep(function(wake_up) {
        if (typeof requestAnimationFrame != 'undefined')
            requestAnimationFrame(function() { wake_up(); });
        else
            setTimeout(wake_up, 1000 / 60);
    });
});

static void show_on_canvas(void)
{
    int i, n = screen_w * screen_h;
    for (i = 0; i < n; i++) {
        uint32_t p = ((uint32_t *)pixels)[i];
        shown[4 * i] = p >> 16;
        shown[4 * i + 1] = p >> 8;
        shown[4 * i + 2] = p;
        shown[4 * i + 3] = 255;
    }
    EM_ASM(
        {
            var canvas = typeof document != 'undefined' && document.querySelector('#canvas');
            if (!canvas)
                return;
            var picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
            canvas.getContext('2d').putImageData(picture, 0, 0);
        },
        shown, screen_w, screen_h);
}

static BITMAP *open_screen(GFX_DRIVER *driver, int w, int h, int v_w, int v_h, int color_depth)
{
    BITMAP *b;
    if (color_depth != 32) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Only 32-bit colour in the browser"));
        return NULL;
    }
    if ((v_w && v_w != w) || (v_h && v_h != h)) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("No virtual screen in the browser"));
        return NULL;
    }
    pixels = calloc((size_t)w * h, 4);
    shown = calloc((size_t)w * h, 4);
    if (!pixels || !shown) {
        free(pixels);
        free(shown);
        pixels = shown = NULL;
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
        return NULL;
    }
    b = _make_bitmap(w, h, (uintptr_t)pixels, driver, 32, w * 4);
    if (!b) {
        free(pixels);
        free(shown);
        pixels = shown = NULL;
        return NULL;
    }
    screen_w = w;
    screen_h = h;
    driver->w = w;
    driver->h = h;
    driver->vid_mem = w * h * 4;
    /* As Allegro's X11 driver has them: red in bits 16-23. */
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    _rgb_a_shift_32 = 24;
    emscripten_set_canvas_element_size("#canvas", w, h);
    return b;
}

static BITMAP *web_window_init(int w, int h, int v_w, int v_h, int color_depth)
{
    BITMAP *b = open_screen(&gfx_web_window, w, h, v_w, v_h, color_depth);
    screens_opened++;
    if (b)
        EM_ASM({
            if (typeof document != 'undefined' && document.fullscreenElement)
                document.exitFullscreen();
        });
    return b;
}

static BITMAP *web_fullscreen_init(int w, int h, int v_w, int v_h, int color_depth)
{
    BITMAP *b = open_screen(&gfx_web_fullscreen, w, h, v_w, v_h, color_depth);
    if (b && screens_opened++ > 0)
        EM_ASM({
            var canvas = typeof document != 'undefined' && document.querySelector('#canvas');
            if (canvas && canvas.requestFullscreen && !document.fullscreenElement)
                canvas.requestFullscreen().catch(function(){});
        });
    return b;
}

static void web_gfx_exit(BITMAP *b)
{
    (void)b;
    free(pixels);
    free(shown);
    pixels = shown = NULL;
    screen_w = screen_h = 0;
}

static void web_vsync(void)
{
    if (pixels)
        show_on_canvas();
    web_next_frame();
    _web_catch_up();
}

#define WEB_GFX_DRIVER(id, name, init, windowed)                                                                       \
    {                                                                                                                  \
        id, empty_string, empty_string, name, init, web_gfx_exit, NULL, web_vsync, NULL, NULL, NULL, NULL, NULL, NULL, \
            NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, TRUE, 0, 0, 0, 0,      \
            windowed                                                                                                   \
    }

GFX_DRIVER gfx_web_window = WEB_GFX_DRIVER(GFX_WEB_WINDOW, "Browser canvas", web_window_init, TRUE);
GFX_DRIVER gfx_web_fullscreen = WEB_GFX_DRIVER(GFX_WEB_FULLSCREEN, "Browser full screen", web_fullscreen_init, FALSE);
