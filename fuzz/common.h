// What every fuzz target shares: headless Allegro started once, the scratch
// files a loader that wants a path is handed, the split of an input into a
// colour and bump picture pair, and the stop on a broken promise.
#ifndef GLOWMITES_FUZZ_COMMON_H
#define GLOWMITES_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <string>

// The entry point libFuzzer calls (and run_inputs.cpp, in the normal build).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Allegro without a system driver, 32-bit colour, pictures converted as the
// game converts them; once per process.
void start_fuzz_allegro();

// The path of a scratch file called name in this process's own folder under
// /dev/shm (the temporary folder where there is none), removed at exit.
std::string scratch_path(const char *name);

// Writes size bytes to the scratch file called name; its path.  A write
// that fails stops the run: every later result would be meaningless.
std::string write_scratch(const char *name, const uint8_t *data, size_t size);

// A colour and bump picture pair as one input: two BMP files back to back,
// where the first one's file size field (bytes 2..5) says where the second
// starts.  When it does not point inside the input the whole input is one
// picture, named as both colour and bump (as a level may do).
struct picture_pair_input {
    const uint8_t *colour;
    size_t colour_size;
    const uint8_t *bump;  // null: the colour picture is its own bump picture
    size_t bump_size;
};
picture_pair_input split_picture_pair(const uint8_t *data, size_t size);

// The BMP file header's two reserved 16-bit words (bytes 6..9), which every
// reader skips: the targets take their drawing settings from them, so every
// input stays a plain picture file.  0 when the input is shorter.
unsigned reserved_word(const uint8_t *data, size_t size, int which);

// A broken promise of the code under test: says what on standard error and
// aborts, which libFuzzer and the test run both report as a failure.
[[noreturn]] void fuzz_fail(const char *what);
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz_fail(#cond))

#endif
