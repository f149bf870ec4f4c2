// The browser's sound (Web Audio through Emscripten's OpenAL) prints
// nothing of its own: nothing to hush.
#include "platform/library_messages.h"

void hush_sound_library() {}
