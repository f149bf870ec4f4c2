// The plain area fitting of any picture to the finder's 160x120x3.
#include "platform/area_fit.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/capture.h"

namespace {

// One source pixel's share of one destination pixel along a line: source
// pixel `from` weighs `weight` in destination pixel `to`.  Weights are in
// units where a source pixel is `destination` long and a destination pixel
// `source` long, so every weight is a whole number.
struct share {
    int from, to;
    long long weight;
};

std::vector<share> shares(int source, int destination)
{
    std::vector<share> out;
    for (int to = 0; to < destination; to++) {
        long long start = (long long)to * source, end = start + source;
        for (int from = (int)(start / destination); from < source && (long long)from * destination < end; from++) {
            long long a = (long long)from * destination, b = a + destination;
            long long weight = (b < end ? b : end) - (a > start ? a : start);
            if (weight > 0)
                out.push_back({from, to, weight});
        }
    }
    return out;
}

// Whole blocks of sx x sy source pixels per destination pixel, rounded as
// OpenCV's fast area resize rounds: 2x2 blocks by (sum + 2) / 4 in whole
// numbers, other blocks by sum * (1 / area) in floats to the nearest, a tie
// to the even number.
void fit_blocks(const unsigned char *top_row, std::ptrdiff_t stride, int sx, int sy, int pixel_bytes,
                unsigned char *out)
{
    const int area = sx * sy;
    const float scale = 1.f / (float)area;
    for (int y = 0; y < CAMERA_H; y++)
        for (int x = 0; x < CAMERA_W; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int j = 0; j < sy; j++) {
                    const unsigned char *row = top_row + (std::ptrdiff_t)(y * sy + j) * stride;
                    for (int i = 0; i < sx; i++)
                        sum += row[(x * sx + i) * pixel_bytes + c];
                }
                int value = sx == 2 && sy == 2 ? (sum + 2) >> 2 : (int)std::lrint((float)sum * scale);
                out[(y * CAMERA_W + x) * 3 + c] = (unsigned char)(value > 255 ? 255 : value);
            }
}

// Any other size: each destination pixel is the mean of the source pixels
// it covers, each weighed by the part of it that it covers, in whole numbers.
void fit_fractions(const unsigned char *top_row, std::ptrdiff_t stride, int width, int height, int pixel_bytes,
                   unsigned char *out)
{
    const std::vector<share> across = shares(width, CAMERA_W), down = shares(height, CAMERA_H);
    std::vector<long long> sums(CAMERA_BYTES, 0);
    for (const share &d : down) {
        const unsigned char *row = top_row + (std::ptrdiff_t)d.from * stride;
        long long *line = &sums[(size_t)d.to * CAMERA_W * 3];
        for (const share &a : across)
            for (int c = 0; c < 3; c++)
                line[a.to * 3 + c] += d.weight * a.weight * row[a.from * pixel_bytes + c];
    }
    // A destination pixel covers width x height units in all.
    const long long whole = (long long)width * height;
    for (int i = 0; i < CAMERA_BYTES; i++)
        out[i] = (unsigned char)((2 * sums[i] + whole) / (2 * whole));
}

}  // namespace

bool fit_picture_by_area(const unsigned char *top_row, std::ptrdiff_t stride, int width, int height, int pixel_bytes,
                         unsigned char *out)
{
    if (!top_row || width <= 0 || height <= 0 || (pixel_bytes != 3 && pixel_bytes != 4))
        return false;
    if (width % CAMERA_W == 0 && height % CAMERA_H == 0)
        fit_blocks(top_row, stride, width / CAMERA_W, height / CAMERA_H, pixel_bytes, out);
    else
        fit_fractions(top_row, stride, width, height, pixel_bytes, out);
    return true;
}
