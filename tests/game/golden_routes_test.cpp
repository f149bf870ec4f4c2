// The whole game, frame by frame: every golden route's replay played headless
// must show exactly the frames it showed when it was recorded (the hash of
// every pass, and the golden pictures of every 100th pass).  On a difference
// the test says at which pass and tick the frames first part, and writes the
// first differing frame, and the first differing golden frame with what it
// became and their difference, into golden_failures/ of its working folder.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/state.h"
#include "base/game_files.h"
#include "record/replay.h"
#include "game/routes.h"
#include "game/timedemo.h"
#include "support/frame_strip.h"
#include "support/headless.h"

namespace {

class GoldenRoutes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        mouse_driven = 1;
        start_headless_allegro();
        set_data_folder(GLOW_DATA_DIR);
    }
    void TearDown() override { set_data_folder(nullptr); }
};

std::string save(BITMAP *b, const std::string &name)
{
    mkdir("golden_failures", 0755);
    std::string path = "golden_failures/" + name;
    save_bmp(path.c_str(), b, nullptr);
    return path;
}

TEST_P(GoldenRoutes, ReplayShowsTheGoldenFrames)
{
    const golden_route &r = golden_routes[GetParam()];
    const std::string stem = std::string(GLOW_GOLDEN_DIR) + "/" + route_stem(r);
    replay rec;
    std::string error;
    ASSERT_TRUE(open_replay((stem + ".glr").c_str(), &rec, &error)) << stem << ".glr: " << error;
    std::vector<unsigned long long> golden;
    ASSERT_TRUE(read_pass_hashes(stem + ".hashes", &golden)) << stem << ".hashes";
    std::vector<long> golden_at = golden_passes((long)golden.size());
    std::vector<BITMAP *> golden_frames = read_frame_strip(stem + ".png", FRAME_W, FRAME_H);
    ASSERT_EQ(golden_frames.size(), golden_at.size()) << stem << ".png";

    headless_run run;
    play_replay_headless(rec, "", golden_at, true, &run);
    EXPECT_EQ(run.frame_hashes.size(), golden.size()) << "passes played";

    long first = -1;
    size_t n = std::min(run.frame_hashes.size(), golden.size());
    for (size_t p = 0; p < n && first < 0; p++)
        if (run.frame_hashes[p] != golden[p])
            first = (long)p;
    // The golden pictures, pixel by pixel: the first that differs is kept
    // with what it became and their difference.
    std::string report;
    for (size_t k = 0; k < golden_at.size() && k < run.kept.size(); k++) {
        int differ = pixels_differing(run.kept[k], golden_frames[k]);
        if (differ == 0)
            continue;
        std::string c = route_stem(r) + "_pass" + std::to_string(golden_at[k]);
        BITMAP *diff = frame_difference(run.kept[k], golden_frames[k]);
        report = "; golden frame of pass " + std::to_string(golden_at[k]) + " (" + std::to_string(differ) +
                 " pixels differ): " + save(golden_frames[k], c + "_expected.bmp") + ", " +
                 save(run.kept[k], c + "_actual.bmp") + ", " + save(diff, c + "_difference.bmp");
        destroy_bitmap(diff);
        if (first < 0)
            first = golden_at[k];
        break;
    }
    for (BITMAP *b : run.kept)
        destroy_bitmap(b);
    if (first >= 0) {
        headless_run again;
        play_replay_headless(rec, "", {first}, true, &again);
        std::string where = "the frames differ first at pass " + std::to_string(first);
        if (first < (long)run.pass_first_tick.size())
            where += " (tick " + std::to_string(run.pass_first_tick[first]) + ")";
        if (!again.kept.empty())
            where += "; that frame: " + save(again.kept[0], route_stem(r) + "_pass" + std::to_string(first) +
                                                                 "_actual.bmp");
        for (BITMAP *b : again.kept)
            destroy_bitmap(b);
        ADD_FAILURE() << route_stem(r) << ": " << where << report;
    }
    for (BITMAP *b : golden_frames)
        destroy_bitmap(b);
}

INSTANTIATE_TEST_SUITE_P(Routes, GoldenRoutes, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return route_stem(golden_routes[info.param]);
                         });

}  // namespace
