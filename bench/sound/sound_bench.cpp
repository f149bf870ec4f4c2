// The audio layer's costs: a level change on the main thread (close the old
// music, open and play the next; Allegro's silent driver, so no feeder runs
// and what is measured is decoding set-up and release), and the decoding of
// one buffer as the feeder thread does it for every 2048 frames played.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music_writer.h"
#include "support/scratch.h"
#include "sound/fsound.h"
#include "sound/music_decoder.h"


namespace {

std::string dir;

// Thirty seconds of two tones over a little noise, so that the encoders
// have real work and the files a realistic size.
const std::string &music_dir()
{
    if (dir.empty()) {
        dir = new_scratch_subfolder("glow-sound-bench-");
        const long frames = 30L * 44100;
        std::vector<short> pcm = make_tone(frames, 44100, 294.0, 588.0);
        unsigned seed = 1;
        for (short &s : pcm) {
            seed = seed * 1103515245u + 12345u;
            s = static_cast<short>(s + static_cast<int>((seed >> 16) % 2001) - 1000);
        }
        write_test_ogg(dir + "/a.ogg", pcm, 2, 44100);
        write_test_ogg(dir + "/b.ogg", pcm, 2, 44100);
        write_test_mp3(dir + "/a.mp3", pcm, 2, 44100);
        write_test_mp3(dir + "/b.mp3", pcm, 2, 44100);
        std::atexit([] {
            std::string cmd = "rm -rf '" + dir + "'";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
        });
        install_allegro(SYSTEM_NONE, &errno, std::atexit);
        FSOUND_Init(44100, 32, 0);
        install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    }
    return dir;
}

const char *const KINDS[] = {"ogg", "mp3"};

void BM_LevelChange(benchmark::State &state)
{
    std::string ext = KINDS[state.range(0)];
    std::string a = music_dir() + "/a." + ext, b = music_dir() + "/b." + ext;
    FSOUND_STREAM *handle = FSOUND_Stream_Open(a.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    bool flip = false;
    for (auto _ : state) {
        FSOUND_Stream_Close(handle);
        handle = FSOUND_Stream_Open((flip ? a : b).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        FSOUND_Stream_Play(0, handle);
        flip = !flip;
    }
    FSOUND_Stream_Close(handle);
    state.SetLabel(ext);
}
BENCHMARK(BM_LevelChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FeedOneBuffer(benchmark::State &state)
{
    std::string ext = KINDS[state.range(0)];
    music_decoder *dec = open_music_decoder((music_dir() + "/a." + ext).c_str(), 1);
    std::vector<short> buffer(2 * 2048);
    for (auto _ : state) {
        pull_music_pcm(dec, buffer.data(), 2048);
        benchmark::DoNotOptimize(buffer.data());
    }
    close_music_decoder(dec);
    state.SetLabel(ext);
    state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_FeedOneBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
