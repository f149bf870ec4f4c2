/* Allegro's keyboard and mouse in the browser, from the page's events
 * (html5.h): keys by their place on the keyboard (KeyboardEvent.code, as
 * Allegro's scancodes are), the pointer over the canvas in the screen's
 * pixels.  Neither driver polls: a poll method would switch Allegro to
 * polling, and mouse_x would then never move. */
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string.h>

#include "web_allegro.h"

#define CANVAS "#canvas"

/* ---- keys ------------------------------------------------------------------ */

static const struct {
    const char *code;
    int scancode;
} named_keys[] = {
    {"Escape", KEY_ESC},
    {"Enter", KEY_ENTER},
    {"NumpadEnter", KEY_ENTER_PAD},
    {"Space", KEY_SPACE},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"ArrowLeft", KEY_LEFT},
    {"ArrowRight", KEY_RIGHT},
    {"ArrowUp", KEY_UP},
    {"ArrowDown", KEY_DOWN},
    {"ShiftLeft", KEY_LSHIFT},
    {"ShiftRight", KEY_RSHIFT},
    {"ControlLeft", KEY_LCONTROL},
    {"ControlRight", KEY_RCONTROL},
    {"AltLeft", KEY_ALT},
    {"AltRight", KEY_ALTGR},
    {"Minus", KEY_MINUS},
    {"Equal", KEY_EQUALS},
    {"BracketLeft", KEY_OPENBRACE},
    {"BracketRight", KEY_CLOSEBRACE},
    {"Semicolon", KEY_COLON},
    {"Quote", KEY_QUOTE},
    {"Backquote", KEY_TILDE},
    {"Backslash", KEY_BACKSLASH},
    {"Comma", KEY_COMMA},
    {"Period", KEY_STOP},
    {"Slash", KEY_SLASH},
    {"Insert", KEY_INSERT},
    {"Delete", KEY_DEL},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"PageUp", KEY_PGUP},
    {"PageDown", KEY_PGDN},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
};

/* Allegro's scancode for a KeyboardEvent.code, 0 for a key it has none
 * for. */
static int scancode_of(const char *code)
{
    size_t i;
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return KEY_A + (code[3] - 'A');
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return KEY_0 + (code[5] - '0');
    for (i = 0; i < sizeof named_keys / sizeof named_keys[0]; i++)
        if (strcmp(code, named_keys[i].code) == 0)
            return named_keys[i].scancode;
    return 0;
}

/* The character a key types: one letter or sign of the event's key, or
 * 0. */
static int ascii_of(const EmscriptenKeyboardEvent *e)
{
    const unsigned char *k = (const unsigned char *)e->key;
    if (k[0] && !k[1] && k[0] < 128)
        return k[0];
    if (strcmp(e->key, "Enter") == 0)
        return '\r';
    if (strcmp(e->key, "Escape") == 0)
        return 27;
    return 0;
}

static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent *e, void *data)
{
    int scancode = scancode_of(e->code);
    (void)data;
    if (!scancode)
        return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!e->repeat || !key[scancode])
            _handle_key_press(ascii_of(e), scancode);
    } else {
        _handle_key_release(scancode);
    }
    /* The page keeps its own keys (a reload, its tools) but for those of
    * the game. */
    return EM_TRUE;
}

static int web_keyboard_init(void)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, on_key);
    return 0;
}

static void web_keyboard_exit(void)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, NULL);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, NULL);
}

KEYBOARD_DRIVER keyboard_web = {KEYBOARD_WEB,
                                empty_string,
                                empty_string,
                                "Browser keyboard",
                                TRUE, /* autorepeat */
                                web_keyboard_init,
                                web_keyboard_exit,
                                NULL,
                                NULL,
                                NULL,
                                NULL,
                                NULL,
                                NULL,
                                NULL};

/* ---- the pointer -------------------------------------------------------------- */

static int range_x1 = 0, range_y1 = 0, range_x2 = 639, range_y2 = 479;

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

/* The canvas drawn at another size than its pixels: the pointer's place in
 * the screen's own pixels. */
static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent *e, void *data)
{
    double css_w = 0.0, css_h = 0.0;
    int w = 0, h = 0;
    (void)type;
    (void)data;
    emscripten_get_element_css_size(CANVAS, &css_w, &css_h);
    emscripten_get_canvas_element_size(CANVAS, &w, &h);
    if (css_w <= 0.0 || css_h <= 0.0 || w <= 0 || h <= 0)
        return EM_FALSE;
    _mouse_x = clamp((int)(e->targetX * w / css_w), range_x1, range_x2);
    _mouse_y = clamp((int)(e->targetY * h / css_h), range_y1, range_y2);
    /* The browser's buttons 0, 1, 2 are left, middle, right: Allegro's 1, 4, 2. */
    _mouse_b = (e->buttons & 1 ? 1 : 0) | (e->buttons & 2 ? 2 : 0) | (e->buttons & 4 ? 4 : 0);
    _handle_mouse_input();
    return EM_TRUE;
}

static int web_mouse_init(void)
{
    emscripten_set_mousemove_callback(CANVAS, NULL, EM_TRUE, on_mouse);
    emscripten_set_mousedown_callback(CANVAS, NULL, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, on_mouse);
    EM_ASM({
        if (typeof document != 'undefined' && document.querySelector('#canvas'))
            document.querySelector('#canvas').addEventListener(
                'contextmenu', function(e) { e.preventDefault(); });
    });
    return 3;
}

static void web_mouse_exit(void)
{
    emscripten_set_mousemove_callback(CANVAS, NULL, EM_TRUE, NULL);
    emscripten_set_mousedown_callback(CANVAS, NULL, EM_TRUE, NULL);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, NULL, EM_TRUE, NULL);
}

/* position_mouse(): where the game puts the pointer (a page cannot move
 * the player's). */
static void web_mouse_position(int x, int y)
{
    _mouse_x = clamp(x, range_x1, range_x2);
    _mouse_y = clamp(y, range_y1, range_y2);
}

static void web_mouse_set_range(int x1, int y1, int x2, int y2)
{
    range_x1 = x1;
    range_y1 = y1;
    range_x2 = x2;
    range_y2 = y2;
    web_mouse_position(_mouse_x, _mouse_y);
}

MOUSE_DRIVER mouse_web = {MOUSE_WEB,
                          empty_string,
                          empty_string,
                          "Browser mouse",
                          web_mouse_init,
                          web_mouse_exit,
                          NULL,
                          NULL, /* poll, timer_poll: none, see above */
                          web_mouse_position,
                          web_mouse_set_range,
                          NULL,
                          NULL,
                          NULL,
                          NULL,
                          NULL};
