// The audio layer: level music as looping streams.
#include "sound/fsound.h"

int FSOUND_Init(int, int, unsigned int) { return 1; }
void FSOUND_Close() {}
FSOUND_STREAM *FSOUND_Stream_Open(const char *, unsigned int, int, int) { return nullptr; }
int FSOUND_Stream_Play(int, FSOUND_STREAM *) { return 0; }
int FSOUND_Stream_Close(FSOUND_STREAM *) { return 0; }
