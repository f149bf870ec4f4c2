// write_test_music FILE SECONDS HZ: the music fixture for the end-to-end
// sound tests written in Python (they cannot encode): the test tone at HZ on
// both channels, SECONDS long at 44100 frames a second, as an MP3 (FILE
// ending in ".mp3") or an OGG, exactly as the C++ tests write theirs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "music_writer.h"

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_test_music FILE SECONDS HZ\n");
        return 2;
    }
    std::string file = argv[1];
    double seconds = std::atof(argv[2]), hz = std::atof(argv[3]);
    const int rate = 44100;
    std::vector<short> tone = make_tone(static_cast<long>(seconds * rate), rate, hz, hz);
    bool mp3 = file.size() > 4 && file.compare(file.size() - 4, 4, ".mp3") == 0;
    int failed = mp3 ? write_test_mp3(file, tone, 2, rate) : write_test_ogg(file, tone, 2, rate);
    if (failed) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
