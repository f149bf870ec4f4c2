// What find_candle costs the main loop: the search of one picture (beside the
// plain search it must equal, tests/camera/reference_finder, with the ratio
// printed at the end), and one pass while a camera as slow as a real one (a
// picture every 66 ms, its read blocking until then) delivers on the grabber
// thread; beside it, what a pass would cost if it read that camera itself.
//
// OpenCV before Allegro: Allegro's CPU_* macros would break OpenCV's enum.
#include <opencv2/core.hpp>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "state/state.h"
#include "platform/opencv/camera_picture.h"
#include "camera/camera.h"
#include "camera/grabber.h"
#include "camera/reference_finder.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The grabber on a reader of OpenCV pictures, as a camera is read.
static void start_picture_grabber(picture_reader read, int from_file, const char *name)
{
    stop_picture_grabber();
    start_fitted_grabber(fitted_reader_over(read), from_file, name);
}

namespace {

using std::chrono::steady_clock;

void start_frame()
{
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, std::atexit);
        set_color_depth(32);
        active_page = create_bitmap(FRAME_W, FRAME_H);
        started = true;
    }
    clear_to_color(active_page, makecol(0, 0, 0));
}

// A candle: a bright blob of 12x20 pixels, glowing out to a dimmer halo,
// moving one column per picture.
cv::Mat candle_picture(int column)
{
    cv::Mat m(CAMERA_H, CAMERA_W, CV_8UC3, cv::Scalar(30, 40, 50));
    cv::Rect halo(column % 140, 40, 20, 30), flame(column % 140 + 4, 45, 12, 20);
    m(halo).setTo(cv::Scalar(190, 200, 200));
    m(flame).setTo(cv::Scalar(250, 250, 255));
    return m;
}

const char *const picture_names[] = {"black", "a candle", "all white"};

// range(0): the picture; range(1): 1 the game's search, 0 the plain one.
void BM_find_candle_in(benchmark::State &state)
{
    start_frame();
    cv::Mat picture;
    switch (state.range(0)) {
    case 0: picture = cv::Mat(CAMERA_H, CAMERA_W, CV_8UC3, cv::Scalar::all(0)); break;
    case 1: picture = candle_picture(70); break;
    default: picture = cv::Mat(CAMERA_H, CAMERA_W, CV_8UC3, cv::Scalar::all(255)); break;
    }
    const bool fast = state.range(1) != 0;
    for (auto _ : state) {
        if (fast)
            find_candle_in(picture.data, CAMERA_BYTES);
        else
            reference_find_candle_in(picture.data, CAMERA_BYTES);
        benchmark::DoNotOptimize(candlesize);
    }
    state.SetLabel(std::string(picture_names[state.range(0)]) + (fast ? ", fast" : ", reference"));
}
BENCHMARK(BM_find_candle_in)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3);

// The slow camera: every read waits for the camera's next picture.
std::atomic<int> pictures(0);
bool slow_camera(cv::Mat &picture)
{
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 15));
    picture = candle_picture(pictures++);
    return true;
}

// One pass of the main loop's camera work with the camera on the grabber
// thread.  The rest of a pass (about 27 ms at 37 passes a second) is slept
// and not counted.  Reported: the mean pass, the worst pass, and how many
// camera pictures the finder saw.
void BM_find_candle_slow_camera(benchmark::State &state)
{
    start_frame();
    pictures = 0;
    start_picture_grabber(slow_camera, 0, "slow bench camera");
    double worst = 0;
    for (auto _ : state) {
        steady_clock::time_point start = steady_clock::now();
        find_candle();
        double took = std::chrono::duration<double>(steady_clock::now() - start).count();
        state.SetIterationTime(took);
        worst = std::max(worst, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(27));
    }
    release_camera();
    state.counters["worst_pass_us"] = worst * 1e6;
    state.counters["camera_pictures"] = pictures.load();
}
BENCHMARK(BM_find_candle_slow_camera)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

// The same camera read on the main thread, as the capture call in the pass
// itself would: every pass waits for the camera.
void BM_find_candle_reading_camera_in_the_pass(benchmark::State &state)
{
    start_frame();
    cv::Mat picture, fitted;
    for (auto _ : state) {
        slow_camera(picture);
        fit_camera_picture(picture, fitted);
        find_candle_in(fitted.data, CAMERA_BYTES);
    }
}
BENCHMARK(BM_find_candle_reading_camera_in_the_pass)->Iterations(15)->Unit(benchmark::kMillisecond);

// Keeps the least CPU time of each search's repetitions (interference on a
// shared machine only adds time) for the ratios at the end; the console shows
// the repetitions' mean, median and spread.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &run : runs) {
            if (run.repetitions <= 1 || run.run_type == Run::RT_Aggregate)
                shown.push_back(run);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                double us = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
                std::string name = run.run_name.function_name + "/" + run.run_name.args;
                auto it = micros.find(name);
                if (it == micros.end() || us < it->second)
                    micros[name] = us;
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe search of one picture against the plain search (same results, proven by the tests):\n");
    for (int k = 0; k < 3; k++) {
        std::string args = std::to_string(k);
        auto fast = reporter.micros.find("BM_find_candle_in/" + args + "/1");
        auto plain = reporter.micros.find("BM_find_candle_in/" + args + "/0");
        if (fast == reporter.micros.end() || plain == reporter.micros.end() || fast->second <= 0.0)
            continue;
        std::printf("  %-10s reference %8.1f us   fast %7.1f us   %5.1fx faster, %4.1f %% of the cost\n",
                    picture_names[k], plain->second, fast->second, plain->second / fast->second,
                    100.0 * fast->second / plain->second);
    }
    benchmark::Shutdown();
    return 0;
}
