// fuzz_music_mp3: the levels' MP3 music.  Owns the MP3 side of the audio
// layer (src/sound: FSOUND_Stream_Open to FSOUND_Stream_Close, the decoder's
// opening probe and rewind, its pulls, the encoder tag's length that tells a
// file cut short, the loop back to the first sample).
//
// Input: an MP3 file, as it is.
#include "common.h"
#include "music_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    run_music_file("music.mp3", data, size);
    return 0;
}
