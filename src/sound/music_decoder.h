// Music decoding: a named OGG Vorbis or MP3 file turned into 16-bit stereo
// PCM, looping back to its first sample at the end.  Decoding is done by
// libvorbisfile and libmpg123; this file only opens, pulls and rewinds.
// Nothing here touches Allegro, so the music can be checked without a sound
// card.
#ifndef GLOWMITES_SOUND_MUSIC_DECODER_H
#define GLOWMITES_SOUND_MUSIC_DECODER_H

struct music_decoder;

// Opens a named OGG Vorbis or MP3 file and checks that music comes out of
// it.  Null when the file is missing, empty, cut short before its first
// sound, or not music at all; the reason goes to standard error.
// With loop non-zero the music starts again at its first sample after its
// last one, for ever.
music_decoder *open_music_decoder(const char *name, int loop);

// Sample rate of the music in Hz (frames per second).
int music_rate(const music_decoder *dec);

// Fills out with frames stereo frames (left, right, signed 16-bit) and
// returns how many of them are music.  Fewer than asked only when the music
// has ended for good (it does not loop, or the file broke mid-way: the
// reason goes to standard error); the rest of out is then silence, as is
// every later pull.
long pull_music_pcm(music_decoder *dec, short *out, long frames);

// Non-zero once the music has ended for good.
int music_ended(const music_decoder *dec);

// Closes the file and releases the decoder; null is accepted.
void close_music_decoder(music_decoder *dec);

#endif
