// Loading of lit pictures (texels and normals) and `cross`.
#include "lit/hd_image.h"

hd_image *level = nullptr;

hd_image *load_hd(const char *, const char *) { return nullptr; }
void destroy_hd(hd_image *) {}
void cross(unsigned int, unsigned int, unsigned int, normal *out) { out->nx = out->ny = 0.0f; }
int hd_height_at(const hd_image *, int, int) { return 0; }
