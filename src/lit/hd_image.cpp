// Loading of lit pictures: a colour and bump pair turned into texels and
// normals.  Owns `level`, the picture of the level in play.
#include "lit/hd_image.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/console.h"
#include "lit/lighting.h"
#include "lit/picture.h"

hd_image *level = nullptr;

// The overlay starts as the picture under no light at all, which is what the
// renderer would write there with every light off: the mask colour where the
// height is 0, black elsewhere.  The renderer never rewrites the overlay's
// last column and last row (the view still shows them), so they keep this
// defined, unlit look until a later scroll position lights them.  Unlit,
// every channel is trunc(c / 255 * 0 * 255) = 0 whatever the texel's colour,
// so a 32-bit memory overlay (just made: nothing is clipped) is written a
// row at a time with the two packed colours write_lit_column would write.
static void paint_unlit(hd_image *image)
{
    BITMAP *overlay = image->overlay;
    if (!direct_32bit(overlay)) {
        for (int x = 0; x < image->w; x++)
            write_lit_column(overlay, x, 0, image->pixels + x * HD_IMAGE_ROWS, nullptr, image->h);
        return;
    }
    const uint32_t black = pack_rgb32(0, 0, 0), mask = pack_rgb32(255, 0, 255);
    for (int y = 0; y < image->h; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(overlay->line[y]);
        const texel *t = image->pixels + y;
        for (int x = 0; x < image->w; x++)
            row[x] = t[x * HD_IMAGE_ROWS].height ? black : mask;
    }
}

// The arrays keep their full capacity (every reader indexes them with
// HD_IMAGE_ROWS rows per column), but each element is written once: the
// picture's texels and normals by the fill, the rest cleared.
hd_image *load_hd(const char *colour_file, const char *bump_file)
{
    picture colour, bump;
    if (!load_picture_pair("load_hd", colour_file, bump_file, HD_IMAGE_COLS, HD_IMAGE_ROWS, &colour, &bump))
        return nullptr;
    hd_image *image = static_cast<hd_image *>(std::calloc(1, sizeof(hd_image)));
    if (image) {
        image->pixels = static_cast<texel *>(std::malloc(HD_IMAGE_COLS * HD_IMAGE_ROWS * sizeof(texel)));
        image->normals = static_cast<normal *>(std::malloc(HD_IMAGE_COLS * HD_IMAGE_ROWS * sizeof(normal)));
        image->w = colour.bmp->w;
        image->h = colour.bmp->h;
        if (image->pixels && image->normals)
            image->overlay = create_bitmap(image->w, image->h);
    }
    if (!image || !image->overlay) {
        std::fprintf(stderr, "load_hd: cannot use \"%s\": out of memory\n", printable(colour_file).c_str());
        std::fflush(stderr);
        destroy_hd(image);
        release_picture_pair(&colour, &bump);
        return nullptr;
    }
    fill_texels(&colour, &bump, image->pixels, HD_IMAGE_ROWS);
    fill_normals(image->pixels, image->w, image->h, HD_IMAGE_ROWS, image->normals);
    clear_unfilled(image->pixels, image->normals, image->w, image->h, HD_IMAGE_COLS, HD_IMAGE_ROWS);
    paint_unlit(image);
    release_picture_pair(&colour, &bump);
    return image;
}

hd_image *create_blank_hd(int w, int h)
{
    hd_image *image = static_cast<hd_image *>(std::calloc(1, sizeof(hd_image)));
    if (!image)
        return nullptr;
    image->pixels = static_cast<texel *>(std::calloc(HD_IMAGE_COLS * HD_IMAGE_ROWS, sizeof(texel)));
    image->normals = static_cast<normal *>(std::calloc(HD_IMAGE_COLS * HD_IMAGE_ROWS, sizeof(normal)));
    image->w = w;
    image->h = h;
    image->overlay = create_bitmap(w, h);
    if (!image->pixels || !image->normals || !image->overlay) {
        destroy_hd(image);
        return nullptr;
    }
    clear_to_color(image->overlay, bitmap_mask_color(image->overlay));
    return image;
}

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

int hd_height_at(const hd_image *image, int x, int y)
{
    if (!image || !image->pixels || x < 0 || y < 0 || x >= HD_IMAGE_COLS || y >= HD_IMAGE_ROWS)
        return 0;
    return image->pixels[x * HD_IMAGE_ROWS + y].height;
}
