// A system whose sound libraries print nothing of their own: nothing to
// hush.
#include "platform/library_messages.h"

void hush_sound_library() {}
