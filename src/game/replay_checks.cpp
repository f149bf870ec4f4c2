// Checking the replay a run plays before it starts.
#include "game/replay_checks.h"

#include <cstdio>

#include "state/state.h"
#include "base/console.h"
#include "base/stop.h"
#include "game/exit_status.h"
#include "game/fingerprint.h"
#include "game/options.h"

// Vets a replay in two stages that both report on standard error and return an exit status,
// EXIT_OK meaning carry on. load_replay fills *out and matches it to this program;
// compare_replay_data then takes that loaded record and weighs its game files against those in
// use. A refusal for the wrong program comes after *out is filled, so only the status tells
// whether to play it.
int load_replay(const std::string &file, replay *out)
{
    std::string error;
    if (!open_replay(file.c_str(), out, &error)) {
        // Asked to stop while a long replay was being checked.
        if (error.empty() && stop_requested())
            return EXIT_SIGNAL_BASE + stop_requested();
        // An interrupted check is recognised only by an empty error, so a failure that has a
        // message is reported here even if a stop was also requested.
        std::fprintf(stderr, "%s: cannot play the replay %s: %s\n", program_name(), printable(file).c_str(),
                     printable(error).c_str());
        return EXIT_REFUSED;
    }
    int mine = mouse_driven ? REPLAY_MOUSE_PROGRAM : REPLAY_CAMERA_PROGRAM;
    if (out->program != mine) {
        std::fprintf(stderr, "%s: cannot play the replay %s: it was recorded by %s\n", program_name(),
                     printable(file).c_str(),
                     out->program == REPLAY_MOUSE_PROGRAM ? "glowmites-mouse" : "glowmites-camera");
        return EXIT_REFUSED;
    }
    // Only a notice: the status stays EXIT_OK.
    if (out->cut_short)
        std::fprintf(stderr, "%s: the replay %s ends early, after %ld whole passes without its end: it was cut short\n",
                     program_name(), printable(file).c_str(), out->passes);
    return EXIT_OK;
}

int compare_replay_data(const game_options &options, const replay &rec)
{
    // With no recorded list there is nothing to compare, so even --check-data gets a message and
    // EXIT_OK, not EXIT_DATA_DIFFERS.
    if (rec.data_files.empty()) {
        if (options.check_data)
            std::fprintf(stderr,
                         "%s: the replay %s does not say which game files it was recorded with: "
                         "--check-data cannot check them\n",
                         program_name(), printable(options.replay).c_str());
        return EXIT_OK;
    }
    std::string differ = replay_data_differences(rec.data_files, game_data_fingerprint());
    if (differ.empty())
        return EXIT_OK;
    std::fprintf(stderr, "%s: the replay %s was recorded with other game files: %s\n", program_name(),
                 printable(options.replay).c_str(), differ.c_str());
    return options.check_data ? EXIT_DATA_DIFFERS : EXIT_OK;
}
