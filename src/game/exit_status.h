// How a run of either program ends: its exit status.
#ifndef GLOWMITES_GAME_EXIT_STATUS_H
#define GLOWMITES_GAME_EXIT_STATUS_H

// How a run ends, as its exit status.  A run ended by SIGTERM, SIGINT or
// SIGHUP ends in order and exits with 128 + the signal's number, unless an
// output failed (EXIT_OUTPUT_FAILED wins: it is the news that matters).
enum exit_status {
    EXIT_OK = 0,
    EXIT_START_FAILED = 1,   // no display, no graphics mode, no game files
    EXIT_DISPLAY_LOST = 1,   // the display went away while the game ran
    EXIT_REFUSED = 2,        // bad command line, a replay that cannot be played
    EXIT_OUTPUT_FAILED = 3,  // the replay being recorded or the --frames could not be written
    EXIT_DATA_DIFFERS = 4,   // --check-data: the replay was recorded on other game files
    EXIT_SIGNAL_BASE = 128,  // + the signal's number
};

#endif
