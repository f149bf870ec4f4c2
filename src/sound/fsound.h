// Our small audio layer: the few calls the game makes to play level music as
// looping streams, mixed through Allegro's digital sound driver.
#ifndef GLOWMITES_SOUND_FSOUND_H
#define GLOWMITES_SOUND_FSOUND_H

struct FSOUND_STREAM;

enum { FSOUND_LOOP_NORMAL = 2 };

int FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);
void FSOUND_Close();
// Opens a named OGG Vorbis or MP3 file; null when it cannot.
FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM *stream);
int FSOUND_Stream_Close(FSOUND_STREAM *stream);

#endif
