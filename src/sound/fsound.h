// Our small audio layer: the few calls the game makes to play level music as
// looping streams, mixed through Allegro's digital sound driver.
//
// Every call comes from the main thread.  Each playing stream is fed beside
// the main loop (a thread of its own where the system has threads, the main
// loop's wait in the browser), so the main loop never waits on audio.  Without a sound
// device every call is harmless and returns at once: streams still open and
// decode, they are just never heard.
#ifndef GLOWMITES_SOUND_FSOUND_H
#define GLOWMITES_SOUND_FSOUND_H

struct FSOUND_STREAM;

// Mode bit of FSOUND_Stream_Open: the music starts again after its end.
enum { FSOUND_LOOP_NORMAL = 2 };

// Records the mixing settings; may come before Allegro's install_sound and
// touches no device.  Returns 1.
int FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);
// Stops and releases every stream still open.  Safe more than once, and
// after Allegro's remove_sound when fsound_stop_all came before it.
void FSOUND_Close();
// Opens a named OGG Vorbis or MP3 file; null when it cannot.
// offset and length are accepted for the sake of the call sites and ignored:
// the game always streams whole files (it passes 0, 0).
FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length);
// Starts the stream; returns the channel it plays on (channel, or 0 for a
// negative one), -1 when it cannot be heard (no stream, no sound device).
// A stream already playing goes on.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM *stream);
// Stops the stream and releases everything of it; returns 1, or 0 for null
// or a stream that is not open (already closed, or closed by FSOUND_Close).
int FSOUND_Stream_Close(FSOUND_STREAM *stream);

// Stops every playing stream: stops its feeder and gives its Allegro voice
// back.  The streams stay open (FSOUND_Close or FSOUND_Stream_Close releases
// them; FSOUND_Stream_Play starts one again).  The game calls it first in its
// shutdown, before Allegro's remove_sound takes the voices away.
void fsound_stop_all();

// The music's loudness, 0 (silent) to 255 (the default), for the streams
// playing and those played later; a playing stream takes it within a few
// milliseconds, without stopping (muting and unmuting go on where the music
// is).
void fsound_set_music_volume(int volume);

// With music turned off (--no-music) FSOUND_Stream_Play plays nothing and
// returns -1; streams still open.  On by default.
void fsound_allow_music(bool allowed);

// For tests: streams open now, and feeding threads still alive.
int fsound_streams_open();
int fsound_feeders_running();

#endif
