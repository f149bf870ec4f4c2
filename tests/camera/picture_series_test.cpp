// Numbered BMP pictures read as a camera by the game's own reader (a
// series' picture source on every system): which files a name stands for,
// in which order, where the series ends, what is refused.  Runs on Windows
// too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "camera/bmp_kinds.h"
#include "camera/picture_series.h"

namespace {

// Writes small sets of marked BMP files into a fresh folder, opens them as a series and checks
// which pictures come back and what is said when they do not. One table drives the naming rules,
// with the marks showing which files were read and in which order. A second table damages one good
// picture in a different way per case and tries it both as the first picture and as a later one.
// Opening has to succeed before anything is read, and both steps report through the same string.
struct series_case {
    const char *name;
    std::vector<const char *> files;  // each holds a picture marked with its place in this list (1, 2, ...)
    const char *source;               // in the case's folder
    bool opens;
    std::vector<int> marks;  // the pictures read, in order, until the series ends
    const char *why;         // part of the reason when it does not open, or when it ends at a gap
};

// A pattern is tried at 0 and then at 1, while a plain name starts at the number it contains, so
// spot005.bmp skips spot004.bmp and gives marks 2, 3. Padding belongs to the name: %03d writes 5
// as spot005.bmp, so spot0005.bmp and spot5.bmp do not count as later pictures. Unpadded numbers
// may grow a digit, as from s9.bmp to s10.bmp. A missing number is reported only if a later
// picture exists; otherwise the series ends silently.
const series_case series_cases[] = {
    {"counted from 0", {"spot000.bmp", "spot001.bmp", "spot002.bmp"}, "spot%03d.bmp", true, {1, 2, 3}, ""},
    {"counted from 1 when there is no 0", {"spot001.bmp", "spot002.bmp"}, "spot%03d.bmp", true, {1, 2}, ""},
    {"no 0 nor 1", {"spot002.bmp"}, "spot%03d.bmp", false, {}, "no picture"},
    {"from 005: neither first picture is there",
     {"late005.bmp", "late006.bmp"},
     "late%03d.bmp",
     false,
     {},
     "late000.bmp nor "},
    {"a gap ends the series, naming the missing picture",
     {"spot000.bmp", "spot001.bmp", "spot003.bmp", "spot004.bmp"},
     "spot%03d.bmp",
     true,
     {1, 2},
     "spot002.bmp is missing, though "},
    {"a picture of another padding is no later one",
     {"spot000.bmp", "spot0005.bmp", "spot5.bmp"},
     "spot%03d.bmp",
     true,
     {1},
     ""},
    {"%d, unpadded", {"s0.bmp", "s1.bmp", "s2.bmp", "s10.bmp"}, "s%d.bmp", true, {1, 2, 3}, "s3.bmp is missing"},
    {"%d, unpadded, ending", {"s8.bmp", "s9.bmp", "s10.bmp", "s11.bmp"}, "s8.bmp", true, {1, 2, 3, 4}, ""},
    {"%u, a width without zeros", {"s 0.bmp", "s 1.bmp"}, "s%2u.bmp", true, {1, 2}, ""},
    {"the first picture named", {"spot004.bmp", "spot005.bmp", "spot006.bmp"}, "spot005.bmp", true, {2, 3}, ""},
    {"the first picture named, unpadded",
     {"c7x.bmp", "c8x.bmp", "c9x.bmp", "c10x.bmp"},
     "c7x.bmp",
     true,
     {1, 2, 3, 4},
     ""},
    {"the first picture named is missing", {"spot004.bmp"}, "spot005.bmp", false, {}, "no picture"},
    {"a 0 named that is missing starts at 1", {"a1.bmp", "a2.bmp"}, "a0.bmp", true, {1, 2}, ""},
    {"a name without a number", {"spot.bmp"}, "spot.bmp", false, {}, "has no number"},
    {"a missing name without a number", {"spot.bmp"}, "flame.bmp", false, {}, "there is no picture"},
    {"a number that is no %d", {"spot000.bmp"}, "spot%03s.bmp", false, {}, "no numbered series"},
    {"%s", {"spot000.bmp"}, "spot%s.bmp", false, {}, "no numbered series"},
    {"%x", {"spot000.bmp"}, "spot%x.bmp", false, {}, "no numbered series"},
    {"%n", {"spot000.bmp"}, "spot%n.bmp", false, {}, "no numbered series"},
    {"%% before the number", {"spot%000.bmp"}, "spot%%%03d.bmp", false, {}, "no numbered series"},
    {"two numbers", {"spot000.bmp"}, "spot%03d%d.bmp", false, {}, "no numbered series"},
    {"nothing there", {}, "none%03d.bmp", false, {}, "no picture"},
};

TEST(PictureSeries, NamesNumbersAndEnds)
{
    for (const series_case &c : series_cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses this name, so the folder has to be emptied each time, or files of the
        // case before would fill gaps.
        std::string folder = fresh_folder("names");
        for (size_t i = 0; i < c.files.size(); i++)
            write_file(folder + "/" + c.files[i], marked((int)i + 1));
        picture_series series;
        std::string why;
        bool opens = open_picture_series(folder + "/" + c.source, &series, &why);
        // A wrong answer stops the whole table here, because the reads below need an opened
        // series.
        ASSERT_EQ(opens, c.opens) << why;
        if (!opens) {
            // Only a part is looked for, so the cases do not depend on the full wording or on the
            // folder's path.
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            continue;
        }
        std::vector<int> marks;
        unsigned char fitted[CAMERA_BYTES];
        // The limit of 10 stops a series that would never end; the longest expected here has 4
        // pictures. The first fitted byte is the top left pixel's blue, which is where marked puts
        // the mark.
        while (marks.size() < 10 && read_series_picture(&series, fitted, &why))
            marks.push_back(fitted[0]);
        EXPECT_EQ(marks, c.marks);
        // The string is never cleared in this test, so an empty one also shows that the successful
        // open and reads wrote nothing to it.
        if (*c.why == 0)
            EXPECT_EQ(why, "") << "a series that simply ends says nothing";
        else
            EXPECT_NE(why.find(folder + "/" + c.why), std::string::npos) << why;
    }
}

// A folder's digits are not the picture's number.
TEST(PictureSeries, TheNumberIsInTheFileName)
{
    // The folder name ends in a digit on purpose: a search for the number across the whole path
    // could pick the 7 of take7 and change the folder instead of the file name.
    std::string folder = fresh_folder("take7");
    write_file(folder + "/shot03.bmp", marked(1));
    write_file(folder + "/shot04.bmp", marked(2));
    picture_series series;
    std::string why;
    ASSERT_TRUE(open_picture_series(folder + "/shot03.bmp", &series, &why)) << why;
    EXPECT_EQ(series_picture_name(series, 4), folder + "/shot04.bmp");
}

// Damaged files, first in the series (it does not open, saying why and
// naming the file) and later in it (the series ends there, saying why), in
// the words the game's picture loader uses for the same damage.
struct damage_case {
    const char *name;
    // Changes the bytes of a good picture in place, or replaces them altogether.
    std::function<void(std::vector<unsigned char> &)> damage;
    const char *why;
};

// Each case starts from a 24-bit picture with a 40-byte info header and breaks one thing. The
// offsets are those bmp_file fills: 10 pixel start, 14 header size, 18 width, 22 height, 28 bits a
// pixel, 30 compression. The height 0x80000000 is the lowest negative 32-bit number, whose
// positive counterpart does not fit in 32 bits, so it must be refused without relying on a plain
// negation.
const damage_case damage_cases[] = {
    {"empty", [](std::vector<unsigned char> &b) { b.clear(); }, "truncated"},
    {"not a BMP", [](std::vector<unsigned char> &b) { b[0] = 'P'; }, "not a BMP picture"},
    {"cut short", [](std::vector<unsigned char> &b) { b.resize(b.size() - 100); }, "truncated"},
    {"pixels said to start past the end", [](std::vector<unsigned char> &b) { put32(b, 10, 0x7fffffff); }, "truncated"},
    {"a header of 64 bytes", [](std::vector<unsigned char> &b) { put32(b, 14, 64); }, "header"},
    {"run-length compressed", [](std::vector<unsigned char> &b) { put32(b, 30, 1); }, "compressed"},
    {"2 bits a pixel", [](std::vector<unsigned char> &b) { put16(b, 28, 2); }, "pixel size"},
    {"absurdly wide", [](std::vector<unsigned char> &b) { put32(b, 18, 0x7fffffff); }, "larger than 8192x8192"},
    {"absurdly tall, top down", [](std::vector<unsigned char> &b) { put32(b, 22, 0x80000000u); },
     "larger than 8192x8192"},
    {"no width", [](std::vector<unsigned char> &b) { put32(b, 18, 0); }, "no pixels"},
    {"a palette larger than 8 bits can use",
     [](std::vector<unsigned char> &b) {
         // The 24-bit picture has no palette, so this case needs an 8-bit one of its own.
         b = bmp_file(CAMERA_W, CAMERA_H, 8, false, false,
                      [](int, int, unsigned char c[3]) { c[0] = c[1] = c[2] = 0; });
         // Offset 46 holds the number of palette colours, which bmp_file leaves at 0; 8 bits can
         // tell only 256 apart, so 300 is too many.
         put32(b, 46, 300);
     },
     "palette"},
};

TEST(PictureSeries, DamagedPicturesAreRefusedNamingTheFile)
{
    for (const damage_case &c : damage_cases) {
        SCOPED_TRACE(c.name);
        std::string folder = fresh_folder("damaged");
        std::vector<unsigned char> bad = marked(9);
        c.damage(bad);

        // No first001.bmp is written, so the damaged picture is the only candidate and the refusal
        // has to name it.
        write_file(folder + "/first000.bmp", bad);
        picture_series series;
        std::string why;
        EXPECT_FALSE(open_picture_series(folder + "/first%03d.bmp", &series, &why));
        EXPECT_NE(why.find(folder + "/first000.bmp"), std::string::npos) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        write_file(folder + "/later000.bmp", marked(1));
        write_file(folder + "/later001.bmp", bad);
        // A good picture follows the damaged one, so a reader that skipped the damage would return
        // true on the second read and fail the test.
        write_file(folder + "/later002.bmp", marked(3));
        // Opening succeeds although later001.bmp is damaged: a later picture's damage shows only
        // when its turn comes.
        ASSERT_TRUE(open_picture_series(folder + "/later%03d.bmp", &series, &why)) << why;
        unsigned char fitted[CAMERA_BYTES];
        ASSERT_TRUE(read_series_picture(&series, fitted, &why));
        EXPECT_FALSE(read_series_picture(&series, fitted, &why));
        // The string was already used for the refusal of first000.bmp, so finding the later file's
        // name proves that this read wrote a reason of its own.
        EXPECT_NE(why.find(folder + "/later001.bmp"), std::string::npos) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
