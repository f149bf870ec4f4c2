// Loading of lit pictures (texels and normals) and `cross`.
#include "lit/hd_image.h"

#include <allegro.h>

#include <cstdlib>

hd_image *level = nullptr;

hd_image *load_hd(const char *, const char *) { return nullptr; }

void destroy_hd(hd_image *image)
{
    if (!image)
        return;
    if (image->overlay)
        destroy_bitmap(image->overlay);
    std::free(image->pixels);
    std::free(image->normals);
    std::free(image);
}

void cross(unsigned int, unsigned int, unsigned int, normal *out) { out->nx = out->ny = 0.0f; }

int hd_height_at(const hd_image *image, int x, int y)
{
    if (!image || !image->pixels || x < 0 || y < 0 || x >= HD_IMAGE_COLS || y >= HD_IMAGE_ROWS)
        return 0;
    return image->pixels[x * HD_IMAGE_ROWS + y].height;
}
