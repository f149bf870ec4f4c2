// Camera pictures of noise and bright blobs.
#include "record/camera_pictures.h"

#include "platform/capture.h"

// The order and number of draws from rng decide the picture, so adding or moving one changes what
// a seed gives.
void random_camera_picture(std::mt19937 &rng, unsigned char *pic)
{
    for (int i = 0; i < CAMERA_BYTES; i++)
        pic[i] = (unsigned char)(rng() % 180);
    int blobs = (int)(rng() % 4);
    for (int b = 0; b < blobs; b++) {
        // A blob is a square 2r+1 pixels wide, 3 to 11, which may overhang the picture's edge.
        int cx = (int)(rng() % CAMERA_W), cy = (int)(rng() % CAMERA_H), r = 1 + (int)(rng() % 5);
        for (int y = cy - r; y <= cy + r; y++)
            for (int x = cx - r; x <= cx + r; x++)
                if (x >= 0 && y >= 0 && x < CAMERA_W && y < CAMERA_H)
                    for (int k = 0; k < 3; k++)
                        pic[(y * CAMERA_W + x) * 3 + k] = (unsigned char)(150 + rng() % 106);
    }
}
