// The game's window on Windows: its title, its close button and the wait for
// the retrace.  Its icon is the program's own resource named "allegro_icon",
// which Allegro's Windows driver gives the window it makes; a window class
// name is X11's alone.
#include "platform/window.h"

#include <allegro.h>
// After allegro.h, as it asks: the Windows calls.
#include <winalleg.h>

#include "base/stop.h"

void use_window_icon(const char **xpm) { (void)xpm; }

// DirectDraw loses no display under a running game.
void end_when_display_lost(void (*last_words)(), int status)
{
    (void)last_words;
    (void)status;
}

// On Allegro's window thread: it only records the request.
static void on_close_button() { request_close(); }

void name_window_class(const char *window_class) { (void)window_class; }

void dress_window(const char *title)
{
    set_window_title(title);
    set_close_button_callback(on_close_button);
}

// Wine's ntdll has a function of its own that Windows' lacks.
static bool running_under_wine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// DirectDraw's wait for the vertical blank returns at once under Wine: the
// passes would follow each other as fast as the processor goes, with every
// stretch drawn by Wine's software renderer.  There the pass waits until a
// 60 Hz display interval has gone by since the last one ended.
void wait_for_retrace()
{
    vsync();
    static const bool wine = running_under_wine();
    if (!wine)
        return;
    static LARGE_INTEGER frequency, last;
    LARGE_INTEGER now;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG interval = frequency.QuadPart / 60;
    if (last.QuadPart && now.QuadPart - last.QuadPart < interval) {
        const LONGLONG left = interval - (now.QuadPart - last.QuadPart);
        Sleep((DWORD)(left * 1000 / frequency.QuadPart));
        QueryPerformanceCounter(&now);
    }
    last = now;
}
