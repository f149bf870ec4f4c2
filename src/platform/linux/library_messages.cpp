// ALSA's own error lines.  Allegro's ALSA driver is a module loaded when the
// sound starts, and it uses the one libasound of the process: the library is
// loaded here first and given an error handler that says nothing.  Where
// there is no libasound there is nothing to hush.
#include "platform/library_messages.h"

#include <dlfcn.h>

#include <cstdlib>

// snd_lib_error_handler_t and snd_lib_error_set_handler, as libasound
// declares them.
typedef void (*alsa_error_handler)(const char *file, int line, const char *function, int err, const char *fmt, ...);
typedef int (*alsa_set_error_handler)(alsa_error_handler handler);

static void say_nothing(const char *, int, const char *, int, const char *, ...) {}

void hush_sound_library()
{
    const char *debug = std::getenv(SOUND_DEBUG_VARIABLE);
    if (debug && *debug)
        return;
    // Kept loaded for the rest of the run: the handler lives in it.
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    auto set_handler = reinterpret_cast<alsa_set_error_handler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler)
        set_handler(say_nothing);
}
