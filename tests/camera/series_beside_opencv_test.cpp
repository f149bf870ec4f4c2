// Every kind of BMP the Windows build's picture series reads, beside what
// the Linux build reads and fits from the same file through OpenCV.
#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "state/state.h"
#include "platform/opencv/camera_picture.h"
#include "camera/bmp_kinds.h"
#include "camera/picture_series.h"

namespace {

// Each kind, read by both: the same bytes on whole multiples of 160x120.
struct kind_case {
    const char *name;
    int w, h, bits;
    bool top_down, masks;
};

const kind_case kind_cases[] = {
    {"24-bit", 160, 120, 24, false, false},
    {"24-bit, top down", 160, 120, 24, true, false},
    {"24-bit 640x480", 640, 480, 24, false, false},
    {"32-bit", 320, 240, 32, false, false},
    {"32-bit with colour masks, top down", 160, 120, 32, true, true},
    {"8-bit palette", 160, 120, 8, false, false},
    {"4-bit palette", 320, 240, 4, false, false},
    {"1-bit palette, top down", 160, 120, 1, true, false},
    {"24-bit with padded rows", 161, 121, 24, false, false},
};

TEST(PictureSeries, EveryKindBesideOpenCV)
{
    for (const kind_case &c : kind_cases) {
        SCOPED_TRACE(c.name);
        std::string folder = fresh_folder("kinds");
        std::string path = folder + "/kind000.bmp";
        write_file(path, bmp_file(c.w, c.h, c.bits, c.top_down, c.masks, [](int x, int y, unsigned char bgr[3]) {
                       bgr[0] = (unsigned char)(x * 3 + y);
                       bgr[1] = (unsigned char)(y * 5 ^ x);
                       bgr[2] = (unsigned char)(x * y);
                   }));

        // As the Linux build reads it: OpenCV's picture-sequence reader.
        cv::VideoCapture linux_reader(folder + "/kind%03d.bmp", cv::CAP_IMAGES);
        cv::Mat read, expected;
        ASSERT_TRUE(linux_reader.read(read));
        ASSERT_TRUE(fit_camera_picture(read, expected));

        picture_series series;
        std::string why;
        ASSERT_TRUE(open_picture_series(folder + "/kind%03d.bmp", &series, &why)) << why;
        std::vector<unsigned char> fitted(CAMERA_BYTES);
        ASSERT_TRUE(read_series_picture(&series, fitted.data(), &why));
        int largest = 0;
        for (int i = 0; i < CAMERA_BYTES; i++)
            largest = std::max(largest, std::abs((int)fitted[i] - (int)expected.data[i]));
        // 161x121 is no whole multiple: fractions of pixels, a step apart at most.
        EXPECT_LE(largest, c.w % CAMERA_W == 0 && c.h % CAMERA_H == 0 ? 0 : 1);
    }
}

}  // namespace
