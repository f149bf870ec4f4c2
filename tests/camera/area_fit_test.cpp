// The plain area fitting (the Windows build's) beside the Linux build's
// OpenCV fitting: the same bytes on whole multiples of 160x120, and how far
// apart they are on any other size.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstdlib>
#include <vector>

#include "state/state.h"
#include "platform/area_fit.h"
#include "platform/capture.h"
#include "platform/opencv/camera_picture.h"

namespace {

// A picture of random bytes, the same on every run.
cv::Mat random_picture(int w, int h, int type)
{
    cv::Mat m(h, w, type);
    cv::RNG rng(w * 7919 + h * 31 + CV_MAT_CN(type));
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// The largest difference of one byte between the two fittings of picture,
// read top row first and, rows stored the other way up, bottom row first.
int largest_difference(const cv::Mat &picture)
{
    cv::Mat expected;
    EXPECT_TRUE(fit_camera_picture(picture, expected));
    int largest = 0;
    for (int upside_down = 0; upside_down < 2; upside_down++) {
        cv::Mat stored;
        cv::flip(picture, stored, 0);
        const cv::Mat &rows = upside_down ? stored : picture;
        const unsigned char *top = upside_down ? rows.ptr(rows.rows - 1) : rows.ptr(0);
        std::ptrdiff_t stride = upside_down ? -(std::ptrdiff_t)rows.step : (std::ptrdiff_t)rows.step;
        std::vector<unsigned char> fitted(CAMERA_BYTES, 0);
        EXPECT_TRUE(
            fit_picture_by_area(top, stride, picture.cols, picture.rows, (int)picture.elemSize(), fitted.data()));
        for (int i = 0; i < CAMERA_BYTES; i++)
            largest = std::max(largest, std::abs((int)fitted[i] - (int)expected.data[i]));
    }
    return largest;
}

struct size_case {
    int w, h;
    int largest;  // the largest difference from OpenCV's fitting
};

// Whole multiples of 160x120, the sizes cameras deliver (2x2 blocks are
// rounded half up, all others to the even number on a tie): not a byte apart.
// Other sizes: OpenCV weighs fractions of pixels in floats (shrinking) or
// in fixed point (growing), the plain fitting in whole numbers: a step of
// light apart at most.
const size_case size_cases[] = {
    {160, 120, 0},   {320, 240, 0}, {480, 360, 0}, {640, 480, 0},  {800, 600, 0}, {1280, 720, 0},
    {1920, 1080, 0}, {160, 240, 0}, {640, 120, 0}, {1280, 960, 0}, {176, 144, 1}, {352, 288, 1},
    {1024, 768, 1},  {200, 150, 1}, {120, 90, 1},  {80, 60, 0},    {40, 30, 0},
};

TEST(AreaFit, BesideOpenCV)
{
    for (const size_case &c : size_cases)
        for (int type : {CV_8UC3, CV_8UC4}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << CV_MAT_CN(type) << " bytes a pixel");
            EXPECT_LE(largest_difference(random_picture(c.w, c.h, type)), c.largest);
        }
}

// The ties of the whole-multiple rounding, each in a block of its own: a
// 4x4 block summing to 8 (half of 1, to 0), 24 (1.5, to 2); a 2x2 block
// summing to 2 (half, up to 1) and 6 (1.5, up to 2).
TEST(AreaFit, TiesAreRoundedAsOpenCVRoundsThem)
{
    for (int scale : {2, 4}) {
        SCOPED_TRACE(scale);
        cv::Mat picture(120 * scale, 160 * scale, CV_8UC3, cv::Scalar::all(0));
        for (int block = 0; block < 160; block++) {
            int sum = scale == 4 ? 8 + 16 * block % 4080 : 2 + 4 * block % 1016;
            for (int i = 0; i < scale * scale && sum > 0; i++) {
                int v = std::min(sum, 255);
                picture.at<cv::Vec3b>(i / scale, block * scale + i % scale) = cv::Vec3b(v, v, v);
                sum -= v;
            }
        }
        EXPECT_EQ(largest_difference(picture), 0);
    }
}

TEST(AreaFit, RefusesWhatIsNoPicture)
{
    unsigned char pixel[4] = {}, out[CAMERA_BYTES] = {7};
    EXPECT_FALSE(fit_picture_by_area(nullptr, 3, 1, 1, 3, out));
    EXPECT_FALSE(fit_picture_by_area(pixel, 3, 0, 1, 3, out));
    EXPECT_FALSE(fit_picture_by_area(pixel, 3, 1, 0, 3, out));
    EXPECT_FALSE(fit_picture_by_area(pixel, 2, 1, 1, 2, out));
    EXPECT_EQ(out[0], 7);
}

}  // namespace
