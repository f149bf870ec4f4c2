// Golden frames in PNG strips (libpng's simplified API), and frame
// differences.
#include "support/frame_strip.h"

#include <allegro.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

// Keeps frames of one size below each other in a single PNG, and compares frames pixel by pixel.
// Writer and reader share one layout: pixel (x, y) of frame f is in row f * height + y, three
// bytes to a pixel. The first frame sets the size for the whole strip. Channels are extracted with
// each bitmap's own colour depth, so a frame read back at 32 bits can be compared with one drawn
// at another depth.
int write_frame_strip(const std::string &file, const std::vector<BITMAP *> &frames)
{
    if (frames.empty() || !frames[0])
        return -1;
    const int w = frames[0]->w, h = frames[0]->h;
    std::vector<unsigned char> rgb((size_t)w * h * frames.size() * 3);
    for (size_t f = 0; f < frames.size(); f++) {
        int depth = bitmap_color_depth(frames[f]);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int c = getpixel(frames[f], x, y);
                // For 160x120 frames, the first pixel of frame 1 is at 120 * 160 * 3 = 57600.
                unsigned char *p = &rgb[(((size_t)f * h + y) * w + x) * 3];
                p[0] = (unsigned char)getr_depth(depth, c);
                p[1] = (unsigned char)getg_depth(depth, c);
                p[2] = (unsigned char)getb_depth(depth, c);
            }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)(h * frames.size());
    image.format = PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok ? 0 : -1;
}

std::vector<BITMAP *> read_frame_strip(const std::string &file, int frame_w, int frame_h)
{
    std::vector<BITMAP *> frames;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return frames;
    // Set between the two read calls: it makes libpng convert whatever the file holds to RGB, and
    // PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGB;
    // The height must be a whole number of frames: with frame_h 120, a height of 360 gives 3
    // frames and 361 is refused.
    if ((int)image.width != frame_w || image.height == 0 || image.height % (png_uint_32)frame_h != 0) {
        png_image_free(&image);
        return frames;
    }
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return frames;
    }
    int count = (int)(image.height / (png_uint_32)frame_h);
    for (int f = 0; f < count; f++) {
        BITMAP *b = create_bitmap_ex(32, frame_w, frame_h);
        for (int y = 0; y < frame_h; y++)
            for (int x = 0; x < frame_w; x++) {
                const unsigned char *p = &rgb[(((size_t)f * frame_h + y) * frame_w + x) * 3];
                putpixel(b, x, y, makecol_depth(32, p[0], p[1], p[2]));
            }
        frames.push_back(b);
    }
    return frames;
}

BITMAP *frame_difference(BITMAP *a, BITMAP *b)
{
    BITMAP *d = create_bitmap_ex(32, a->w, a->h);
    int da = bitmap_color_depth(a), db = bitmap_color_depth(b);
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++) {
            int ca = getpixel(a, x, y), cb = getpixel(b, x, y);
            int r = std::abs(getr_depth(da, ca) - getr_depth(db, cb));
            int g = std::abs(getg_depth(da, ca) - getg_depth(db, cb));
            int bl = std::abs(getb_depth(da, ca) - getb_depth(db, cb));
            // Small differences are the interesting ones: make them visible.
            auto bright = [](int v) { return v == 0 ? 0 : (v * 4 + 64 > 255 ? 255 : v * 4 + 64); };
            // A difference of 1 is drawn as 68 and one of 47 as 252; from 48 up it is capped at
            // 255.
            putpixel(d, x, y, makecol_depth(32, bright(r), bright(g), bright(bl)));
        }
    return d;
}

int pixels_differing(BITMAP *a, BITMAP *b)
{
    int n = 0;
    int da = bitmap_color_depth(a), db = bitmap_color_depth(b);
    // Only the area both frames cover is compared, so a difference in size alone adds nothing to
    // the count.
    for (int y = 0; y < a->h && y < b->h; y++)
        for (int x = 0; x < a->w && x < b->w; x++) {
            int ca = getpixel(a, x, y), cb = getpixel(b, x, y);
            // Compared by channel because the raw pixel values of two depths encode the same
            // colour differently.
            if (getr_depth(da, ca) != getr_depth(db, cb) || getg_depth(da, ca) != getg_depth(db, cb) ||
                getb_depth(da, ca) != getb_depth(db, cb))
                n++;
        }
    return n;
}
