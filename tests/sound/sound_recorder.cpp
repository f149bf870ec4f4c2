// Asks the harness that runs this test program to record and measure the
// sound output: one request line on one pipe, the answer on the other (the
// two descriptors named in GLOW_RECORDER; harness.py run_with_sound).
#include "sound_recorder.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::FILE *requests = nullptr;
std::FILE *answers = nullptr;

// Opens the two pipes once.  They are closed on exec, so no program this
// one starts holds them open after it ends.
bool connect()
{
    if (requests && answers)
        return true;
    const char *fds = std::getenv("GLOW_RECORDER");
    int out = -1, in = -1;
    if (!fds || std::sscanf(fds, "%d,%d", &out, &in) != 2)
        return false;
    if (fcntl(out, F_SETFD, FD_CLOEXEC) != 0 || fcntl(in, F_SETFD, FD_CLOEXEC) != 0)
        return false;
    requests = fdopen(out, "w");
    answers = fdopen(in, "r");
    return requests && answers;
}

std::string read_line()
{
    std::string line;
    char chunk[512];
    while (answers && std::fgets(chunk, sizeof chunk, answers)) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            break;
        }
    }
    return line;
}

std::string ask(const std::string &request)
{
    if (!connect())
        return "";
    std::fprintf(requests, "%s\n", request.c_str());
    std::fflush(requests);
    return read_line();
}

}  // namespace

std::string recorder_missing()
{
    if (!std::getenv("GLOW_RECORDER"))
        return "this program plays real sound and must run under the harness, which provides a display, "
               "PulseAudio and the recorder: python3 tests/support/harness.py with-sound PROGRAM";
    if (!connect())
        return std::string("cannot reach the harness through the pipes in GLOW_RECORDER: ") + std::strerror(errno);
    return "";
}

std::string sound_unavailable()
{
    const char *why = std::getenv("GLOW_NO_SOUND");
    return why ? why : "";
}

bool start_recording(const std::string &wav)
{
    return ask("record " + wav) == "ok";
}

void stop_recording(const std::string &wav)
{
    ask("stop " + wav);
}

sound_stat measure_wav(const std::string &wav, double skip_seconds)
{
    sound_stat st;
    char skip[64];
    std::snprintf(skip, sizeof skip, "%f", skip_seconds);
    std::string head = ask("stat " + std::string(skip) + " " + wav);
    int lines = 0;
    if (std::sscanf(head.c_str(), "%lf %lf %lf %d", &st.rms, &st.frequency, &st.seconds, &lines) != 4)
        return sound_stat();
    for (int i = 0; i < lines; i++)
        st.report += read_line() + "\n";
    return st;
}
