// A recording stand-in for the audio layer: every stream call is logged, and
// a file opens unless the test named it missing.
#include "levels/fake_audio.h"

#include <string>
#include <vector>

#include "sound/fsound.h"

std::vector<std::string> audio_log;
std::set<std::string> missing_music;

// A stream is just an address in this array, and its index is its number. Nothing is allocated, so
// closing has nothing to free.
static char streams[64];
static int opened = 0;

static std::string stream_name(FSOUND_STREAM *s)
{
    // The distance from the start of the array gives the number back: &streams[3] becomes
    // "stream3".
    return s ? "stream" + std::to_string(reinterpret_cast<char *>(s) - streams) : "null";
}

int FSOUND_Init(int, int, unsigned int) { return 1; }
void FSOUND_Close() {}
void fsound_stop_all() {}

FSOUND_STREAM *FSOUND_Stream_Open(const char *name, unsigned int mode, int offset, int length)
{
    FSOUND_STREAM *s = nullptr;
    // The count goes up before it is used, so the first stream is stream1, and only for files that
    // open. The 64th wraps round to index 0, which is still a valid, non-null address.
    if (!missing_music.count(name))
        s = reinterpret_cast<FSOUND_STREAM *>(&streams[++opened % 64]);
    audio_log.push_back("open " + std::string(name) + " " + std::to_string(mode) + " " +
                        std::to_string(offset) + " " + std::to_string(length) + " -> " +
                        stream_name(s));
    return s;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM *stream)
{
    audio_log.push_back("play " + std::to_string(channel) + " " + stream_name(stream));
    return 1;
}

int FSOUND_Stream_Close(FSOUND_STREAM *stream)
{
    audio_log.push_back("close " + stream_name(stream));
    return 1;
}

void reset_fake_audio()
{
    audio_log.clear();
    missing_music.clear();
    opened = 0;
}
