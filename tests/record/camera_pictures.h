// Camera pictures for the replay tests and the tests of the replayed camera
// game above them: the same pictures on every run and every system, from
// the random numbers the test hands in.
#ifndef GLOWMITES_TESTS_RECORD_CAMERA_PICTURES_H
#define GLOWMITES_TESTS_RECORD_CAMERA_PICTURES_H

#include <random>

// A 160x120x3 camera picture (CAMERA_BYTES) into pic: dark noise with a few
// bright blobs, some in the rows the finder ignores.
void random_camera_picture(std::mt19937 &rng, unsigned char *pic);

#endif
