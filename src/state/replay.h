// Recorded play: what every pass of the main loop consumed, kept in a small
// versioned file so that a game can be played again frame for frame.
//
// A replay holds inputs only, never game state: which program recorded it,
// the seed of the random numbers, the level it started on, and then for each
// pass the keys the pass read (S, A, Y), the ticks it ran with what each tick
// read (the pointer and buttons in glowmites-mouse; the Q key in both), and,
// in glowmites-camera, the bright pixels of the camera picture the candle
// finder searched (everything the finder and its preview depend on).
//
// The file, all numbers little-endian:
//   header  "GLOWRPLY", u16 version, u8 program (1 mouse, 0 camera),
//           u8 start level, u32 seed, u32 zero
//   pass    'P', u8 keys (REPLAY_KEY_*), u32 ticks, then per tick
//           mouse: i16 pointer x, i16 pointer y, u8 buttons | Q << 7
//           camera: u8 Q << 7
//           camera with REPLAY_PICTURE: u16 runs, then per run u8 row,
//           u8 first column, u8 count and count bytes of channel sum - 510
//           (a picture is rebuilt from its pixels whose channels add up to
//           560 or more; darker pixels change nothing the finder does)
//   end     'E', u32 passes, u32 ticks, and nothing after it
#ifndef GLOWMITES_STATE_REPLAY_H
#define GLOWMITES_STATE_REPLAY_H

#include <cstdio>
#include <string>
#include <vector>

enum { REPLAY_VERSION = 1 };
enum { REPLAY_CAMERA_PROGRAM = 0, REPLAY_MOUSE_PROGRAM = 1 };

// Keys of a pass.
enum { REPLAY_KEY_S = 1, REPLAY_KEY_A = 2, REPLAY_KEY_Y = 4, REPLAY_PICTURE = 128 };

// The darkest camera pixel (channel sum) the finder reacts to: its preview
// starts at 560, its candle at 707.
enum { REPLAY_BRIGHT_SUM = 560 };

struct replay_tick {
    int pointer_x, pointer_y;  // 640x480 screen coordinates (mouse build)
    int buttons;               // bit 0 left, bit 1 right (mouse build)
    int key_q;
};

struct replay_pass {
    int keys;                             // REPLAY_KEY_* and REPLAY_PICTURE
    std::vector<replay_tick> ticks;
    std::vector<unsigned char> picture;   // camera build: the runs as stored
};

struct replay {
    int version;
    int program;
    int start_level;
    unsigned seed;
    std::vector<replay_pass> passes;
    long ticks;
};

// Reads and checks a whole replay file.  false with *error saying what is
// wrong ("missing", "truncated: ...", "not a glowmites replay", ...); the
// file is read only within what has been checked.
bool read_replay(const char *file, replay *out, std::string *error);

// Rebuilds the 160x120x3 camera picture of a pass (false: the pass had
// none): its bright pixels, every other pixel black.
bool replay_picture(const replay_pass &pass, unsigned char *picture);

// The runs of one camera picture, as a pass stores them.
void encode_replay_picture(const unsigned char *picture, std::vector<unsigned char> *runs);

// Writing a replay while the game is played.
struct replay_writer {
    std::FILE *file = nullptr;
    std::string name;
    int program = REPLAY_MOUSE_PROGRAM;
    long passes = 0;
    long ticks = 0;
    bool failed = false;
};

// Creates the file and writes the header; false with *error when it cannot.
bool start_replay(replay_writer *w, const char *file, int program, int start_level, unsigned seed,
                  std::string *error);
// Appends one pass; a write that fails is said once on standard error and the
// recording stops there (the game goes on).
void write_replay_pass(replay_writer *w, const replay_pass &pass);
// Writes the end and closes the file; false when any write failed.
bool finish_replay(replay_writer *w);

#endif
