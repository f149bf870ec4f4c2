// The numbers a player writes, on the command line and in the settings
// file: one way to read them, and the ranges each may take, said once.
#ifndef GLOWMITES_BASE_NUMBERS_H
#define GLOWMITES_BASE_NUMBERS_H

#include <string>

struct number_range {
    int lo, hi;
};

// The window's scale: the 160x120 picture N times enlarged.
const number_range SCALE_RANGE = {1, 8};
// A webcam's number.
const number_range CAMERA_RANGE = {0, 99};
// The music's and the sound's loudness, in per cent.
const number_range VOLUME_RANGE = {0, 100};

// A whole decimal number in range, written with digits alone (a sign in
// front allowed) and nothing else: true with it in *out.
bool whole_number(const std::string &text, number_range range, int *out);

#endif
