// What the game's own sine costs against the C library's std::sin, over the
// phases a long play gives it: the flicker's and the level lights' steps (1,
// 1.1, 0.2 a tick), sampled over ten hours of ticks, most of them past 120
// where both reduce by the bits of 2/pi.  The ratio is printed at the end.
//
// Run from the build folder: bench/base/bench_sine [--benchmark_repetitions=N]
#include "base/sine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

static std::vector<float> phases;

// Every 264th tick of ten hours at 30 ticks a second, along each step.
static void fill_phases()
{
    const float steps[] = {1.0f, 1.1f, 0.2f};
    const long TICKS = 10L * 3600 * 30, EVERY = 264;
    for (float step : steps) {
        float phase = 0.0f;
        for (long tick = 0; tick < TICKS; tick++) {
            if (tick % EVERY == 0)
                phases.push_back(phase);
            phase = phase + step;
        }
    }
}

template <float (*sine)(float)> static void bench_sine(benchmark::State &state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        for (float p : phases)
            sum += sine(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (long long)phases.size());
}

static float library_sin(float x) { return std::sin(x); }

// Keeps the least CPU time of each benchmark's repetitions: interference on
// a shared machine only ever adds time.
class least_time_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            const std::string &name = run.run_name.function_name;
            if (!nanos.count(name) || ns < nanos[name])
                nanos[name] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    fill_phases();
    benchmark::RegisterBenchmark("sine/game_sin", bench_sine<game_sin>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sine/std_sin", bench_sine<library_sin>)->Unit(benchmark::kMicrosecond);
    least_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.nanos["sine/game_sin"], theirs = reporter.nanos["sine/std_sin"];
    if (ours > 0 && theirs > 0)
        std::printf("\n%zu phases: game_sin %.2f ns a sine, std::sin %.2f ns: game_sin takes %.2f times "
                    "std::sin's time (CPU time)\n",
                    phases.size(), ours / phases.size(), theirs / phases.size(), ours / theirs);
    benchmark::Shutdown();
    return 0;
}
