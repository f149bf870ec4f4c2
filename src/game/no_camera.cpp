// glowmites-mouse's stand-ins for the camera: the mouse program never opens a
// camera (mouse_driven is 1, so none of these is ever called), and without
// them it would carry the whole camera library, OpenCV and the couple of
// hundred libraries OpenCV brings, for nothing.  glowmites-camera links the
// real camera library instead.
#include "camera/camera.h"

void setup_camera() {}
void release_camera() {}
void find_candle_in(const unsigned char *, size_t) {}
const unsigned char *take_camera_picture() { return nullptr; }
void choose_camera(int, const char *) {}
