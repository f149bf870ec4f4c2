// Recorded play: what every pass of the main loop consumed, kept in a small
// versioned file so that a game can be played again frame for frame.
//
// A replay holds inputs only, never game state: which program recorded it,
// the seed of the random numbers, the level it started on, the game files
// its frames depend on, and then for each pass the keys the pass read (S, A,
// Y), the ticks it ran with what each tick read (the pointer and buttons in
// glowmites-mouse; the Q key in both), and, in glowmites-camera, the bright
// pixels of the camera picture the candle finder searched (everything the
// finder and its preview depend on).
//
// The file, all numbers little-endian:
//   header  "GLOWRPLY", u16 version, u8 program (1 mouse, 0 camera),
//           u8 start level, u32 seed, u32 zero
//   files   (format 2 on) 'D', u16 count, then per file in ascending byte
//           order of names: u8 name length, the name (1 to 255 of A-Z a-z
//           0-9 . _ -, not starting with a dot: a file of the data folder),
//           u64 size (all ones: the file was missing), u64 hash (64-bit
//           FNV-1a of its bytes; 0 when missing).  The files that make the
//           frames: every picture the level tables name and the font (the
//           music and the burst's sound change no frame, and are left out).
//           No files: recorded without a fingerprint, as in format 1.
//   pass    'P', u8 keys (REPLAY_KEY_*), u32 ticks (at most MAX_PASS_TICKS),
//           then per tick
//           mouse: i16 pointer x, i16 pointer y, u8 buttons | Q << 7
//           camera: u8 Q << 7
//           camera with REPLAY_PICTURE: u16 runs, then per run u8 row,
//           u8 first column, u8 count and count bytes of channel sum - 510
//           (a picture is rebuilt from its pixels whose channels add up to
//           560 or more; darker pixels change nothing the finder does)
//   end     'E', u32 passes, u32 ticks, and nothing after it
//
// A recording the game could not end (killed, the machine stopped) has no
// end: it is cut after its last whole pass, or inside a pass.  Such a replay
// still plays, its whole passes.
//
// A replay is read as a stream: opening it checks the whole file once,
// keeping only its header, and playing it reads one pass at a time, so a
// replay of any length needs the memory of one pass.
#ifndef GLOWMITES_RECORD_REPLAY_H
#define GLOWMITES_RECORD_REPLAY_H

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum { REPLAY_VERSION = 2 };  // the format written; format 1 is read too
inline constexpr char REPLAY_MAGIC[8] = {'G', 'L', 'O', 'W', 'R', 'P', 'L', 'Y'};
enum { REPLAY_CAMERA_PROGRAM = 0, REPLAY_MOUSE_PROGRAM = 1 };

// Keys of a pass.
enum { REPLAY_KEY_S = 1, REPLAY_KEY_A = 2, REPLAY_KEY_Y = 4, REPLAY_PICTURE = 128 };

// The darkest camera pixel (channel sum) the finder reacts to: its preview
// starts at 560, its candle at 707.
enum { REPLAY_BRIGHT_SUM = 560 };

// The most game files a replay lists.
enum { REPLAY_MAX_DATA_FILES = 4096 };

struct replay_tick {
    int pointer_x, pointer_y;  // 640x480 screen coordinates (mouse build)
    int buttons;               // bit 0 left, bit 1 right (mouse build)
    int key_q;
};

struct replay_pass {
    int keys;  // REPLAY_KEY_* and REPLAY_PICTURE
    std::vector<replay_tick> ticks;
    std::vector<unsigned char> picture;  // camera build: the runs as stored
};

// One game file as a replay remembers it.
struct replay_data_file {
    std::string name;  // in the data folder
    unsigned long long size, hash;
};
// The size of a file that was missing.
constexpr unsigned long long REPLAY_FILE_MISSING = ~0ULL;

// The bytes a replay is read from: its open file, or bytes in memory.
struct replay_source;

// An opened, checked replay: its header, and where its passes come from.
// Copies share the source.
struct replay {
    int version = 0;
    int program = REPLAY_MOUSE_PROGRAM;
    int start_level = 1;
    unsigned seed = 0;
    std::vector<replay_data_file> data_files;  // empty: no fingerprint
    long passes = 0;                           // whole passes
    long ticks = 0;
    bool cut_short = false;  // the file ends without its end
    std::string file;        // for messages
    std::shared_ptr<const replay_source> source;
    long long first_pass = 0;  // where the passes start in the source
    long long passes_end = 0;  // where the last whole pass ends
};

// Opens and checks a whole replay file, reading it once from end to end.
// false with *error saying what is wrong ("missing", "it is a folder, not a
// file", "truncated: ...", "not a glowmites replay", "damaged: ... at byte
// N", ...).  Gives up when the game is asked to stop (stop.h), with *error
// empty.  A file cut short after at least one whole pass is read, with
// cut_short set.
bool open_replay(const char *file, replay *out, std::string *error);
// The same for a replay held in memory (tests and tools); name is for
// messages.
bool open_replay_bytes(std::vector<unsigned char> bytes, const char *name, replay *out, std::string *error);

// A whole replay file in memory, as the game would write it.
std::vector<unsigned char> replay_bytes(int program, int start_level, unsigned seed,
                                        const std::vector<replay_data_file> &data_files,
                                        const std::vector<replay_pass> &passes);

// Reading an opened replay's passes in order, one at a time.  Several
// readers may read one replay.
struct replay_reader {
    const replay *rec = nullptr;
    std::vector<unsigned char> buffer;
    size_t begin = 0, end = 0;   // the bytes of buffer not read yet
    long long next = 0;          // where the source is read next
    int read_errno = 0;          // the source could not be read
    long passes = 0, ticks = 0;  // read so far
    bool done = false;
};

enum replay_read { REPLAY_READ_PASS, REPLAY_READ_END, REPLAY_READ_FAILED };

// Reads rec (null: nothing) from its first pass.
void start_reading_replay(replay_reader *r, const replay *rec);
// The next whole pass into *pass; REPLAY_READ_END once every pass the
// check found was read; REPLAY_READ_FAILED, with *error saying how, when the
// file no longer reads as it did when it was checked (it changed meanwhile).
// After the end or a failure, always REPLAY_READ_END.
replay_read read_replay_pass(replay_reader *r, replay_pass *pass, std::string *error);

// The differences between the game files a replay was recorded with and
// the ones at hand ("level1_b.bmp differs, font.bmp is missing"); "" when
// they are the same or the replay has no fingerprint.
std::string replay_data_differences(const std::vector<replay_data_file> &recorded,
                                    const std::vector<replay_data_file> &now);

// Rebuilds the 160x120x3 camera picture of a pass (false: the pass had
// none): its bright pixels, every other pixel black.  The pass's runs must
// have been read from a replay (or made by encode_replay_picture).
bool replay_picture(const replay_pass &pass, unsigned char *picture);

// The runs of one camera picture, as a pass stores them.
void encode_replay_picture(const unsigned char *picture, std::vector<unsigned char> *runs);

// Writing a replay while the game is played.  The recording goes into a
// new file beside the one asked for, which replaces that one once the first
// pass is in it: a game that never started, or ended before its first pass,
// leaves the old file as it was; a new file a killed game left (its process
// gone) is removed by the next recording into its folder.
// What is recorded reaches the file at least once a second, and the disk
// (fdatasync) at most once a second, so a kill loses at most a second.
struct replay_writer {
    int fd = -1;
    std::string name;       // the file asked for
    std::string target;     // the file it names through its symbolic links, which is replaced
    std::string temporary;  // the new file, until it replaces name
    int program = REPLAY_MOUSE_PROGRAM;
    long passes = 0;
    long ticks = 0;
    std::vector<unsigned char> pending;  // recorded, not yet written
    std::chrono::steady_clock::time_point last_sync;
    bool failed = false;
};

// Starts a recording into file: checks what is there, at the end of its
// symbolic links (a file that is not a glowmites replay is replaced only
// when replace_any; a folder, a FIFO or a device never), creates the new
// file beside the file the links name and writes the header and the game
// files.  false with *error when it cannot.
bool start_replay(replay_writer *w, const char *file, int program, int start_level, unsigned seed,
                  const std::vector<replay_data_file> &data_files, bool replace_any, std::string *error);
// Appends one pass; a write that fails is said once on standard error and the
// recording stops there (the game goes on).
void write_replay_pass(replay_writer *w, const replay_pass &pass);
// Writes the end and closes the file; false when any write failed.  A
// recording of no pass is no game: it is removed (said on standard error),
// and the file asked for left as it was.
bool finish_replay(replay_writer *w);
// The same from any thread as the process ends (its display lost): a pass
// being written completes first, and the recording takes none after it.
void finish_replay_at_exit(replay_writer *w);
// A recording of a game that did not start: the new file is removed, the
// file asked for left as it was.
void cancel_replay(replay_writer *w);

#endif
