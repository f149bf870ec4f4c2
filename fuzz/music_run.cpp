// The music file through the game's audio layer: the FSOUND calls a level
// start and end make, then the decoder pulled buffer by buffer as a playing
// stream's feeder pulls it, for a few loops' worth of buffers at most.
#include "music_run.h"

#include "common.h"

#include "sound/fsound.h"
#include "sound/music_decoder.h"

// The feeder's buffer, and how many of them one input may pull: under a
// second of music at 44100 Hz, enough for a short file to loop a few times.
enum { FEED_FRAMES = 2048, MOST_BUFFERS = 16 };

void run_music_file(const char *name, const uint8_t *data, size_t size)
{
    start_fuzz_allegro();
    const std::string path = write_scratch(name, data, size);

    // As a level start opens and plays its music and the next level closes
    // it.  There is no sound device here: the stream opens but is not heard.
    FSOUND_Init(44100, 32, 0);
    FSOUND_STREAM *stream = FSOUND_Stream_Open(path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    if (stream) {
        FUZZ_CHECK(FSOUND_Stream_Play(0, stream) == -1);
        FUZZ_CHECK(FSOUND_Stream_Close(stream) == 1);
        FUZZ_CHECK(FSOUND_Stream_Close(stream) == 0);
    }
    FSOUND_Close();
    FUZZ_CHECK(fsound_streams_open() == 0 && fsound_feeders_running() == 0);

    // The same file pulled as the feeder pulls it.  Opening it is decided by
    // the file alone, so it opens here exactly when it opened above.
    music_decoder *dec = open_music_decoder(path.c_str(), 1);
    FUZZ_CHECK((dec != nullptr) == (stream != nullptr));
    if (!dec)
        return;
    FUZZ_CHECK(music_rate(dec) > 0);
    static short pcm[2 * FEED_FRAMES];
    for (int i = 0; i < MOST_BUFFERS && !music_ended(dec); i++) {
        long got = pull_music_pcm(dec, pcm, FEED_FRAMES);
        FUZZ_CHECK(got >= 0 && got <= FEED_FRAMES);
        // Fewer frames than asked only once the music has ended for good,
        // and the rest of the buffer is silence.
        if (got < FEED_FRAMES) {
            FUZZ_CHECK(music_ended(dec));
            for (long k = 2 * got; k < 2 * FEED_FRAMES; k++)
                FUZZ_CHECK(pcm[k] == 0);
        }
    }
    if (music_ended(dec))
        FUZZ_CHECK(pull_music_pcm(dec, pcm, FEED_FRAMES) == 0);
    close_music_decoder(dec);
}
