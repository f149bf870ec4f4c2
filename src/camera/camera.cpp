// Webcam set-up and the candle finder.
#include "camera/camera.h"

void setup_camera() {}
void find_candle() {}
void release_camera() {}
void find_candle_in(const unsigned char *, size_t) {}
