// Webcam set-up and the candle finder that steers the camera build.
#ifndef GLOWMITES_CAMERA_CAMERA_H
#define GLOWMITES_CAMERA_CAMERA_H

#include <cstddef>

void setup_camera();    // opens camera 0 and sets its seven properties
void find_candle();     // once per pass, camera build only
void release_camera();  // shutdown

// The search on one 160x120 picture of 3 bytes per pixel, rows back to back:
// sets candlesize, fmx, fmy and previews bright pixels into active_page.
void find_candle_in(const unsigned char *data, size_t bytes);

#endif
