// Frames kept as pictures by the tests: a column of 160x120 frames in one
// PNG file (golden frames), and a BMP of one frame or of the difference of two.
#ifndef GLOWMITES_TESTS_SUPPORT_FRAME_STRIP_H
#define GLOWMITES_TESTS_SUPPORT_FRAME_STRIP_H

#include <string>
#include <vector>

struct BITMAP;

// Writes the frames one below the other as an RGB PNG; 0 on success.
int write_frame_strip(const std::string &file, const std::vector<BITMAP *> &frames);
// Reads such a file back into 32-bit memory bitmaps of frame_w x frame_h (the
// caller destroys them); empty when it cannot.
std::vector<BITMAP *> read_frame_strip(const std::string &file, int frame_w, int frame_h);

// A picture of where two frames differ: black where equal, the absolute
// difference of each channel, brightened, where not.  The caller destroys it.
BITMAP *frame_difference(BITMAP *a, BITMAP *b);
// Number of pixels whose colour differs.
int pixels_differing(BITMAP *a, BITMAP *b);

#endif
