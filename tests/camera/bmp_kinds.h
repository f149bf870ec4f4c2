// BMP files of every kind the camera's picture series reads, made by the
// tests themselves: 1, 4 and 8-bit paletted, 24 and 32-bit, either way up;
// and a camera picture that carries its mark.
#ifndef GLOWMITES_TESTS_CAMERA_BMP_KINDS_H
#define GLOWMITES_TESTS_CAMERA_BMP_KINDS_H

#include <functional>
#include <string>
#include <vector>

// Little-endian numbers into a file's bytes.
void put16(std::vector<unsigned char> &b, size_t at, unsigned v);
void put32(std::vector<unsigned char> &b, size_t at, unsigned v);

typedef std::function<void(int x, int y, unsigned char bgr[3])> colour_fn;

// The bytes of a BMP file of w x h pixels of `bits` bits (1, 4, 8 take
// their colour from a palette of 2^bits colours), stored bottom-up unless
// top_down; 32-bit ones with colour masks when masks.
std::vector<unsigned char> bmp_file(int w, int h, int bits, bool top_down, bool masks, const colour_fn &colour);

// A camera-sized 24-bit picture that says which it is: its top left
// pixel's blue is `mark`.
std::vector<unsigned char> marked(int mark);

// Writes bytes as the file path (a failed test otherwise).
void write_file(const std::string &path, const std::vector<unsigned char> &bytes);

// A fresh, empty folder of the test's own.
std::string fresh_folder(const std::string &name);

#endif
