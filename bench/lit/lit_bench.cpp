// How much faster the game's renderers are than their plain references
// (render_hdr on level 3's heaviest view and with all 32 level lights on every
// vector width, render_hd_sprite, render_text), how close the level renderer
// comes to the bare arithmetic of its light terms, and what loading a level
// picture pair and a full sprite strip costs.  Everything runs in this one
// process; the ratios are printed at the end.
//
// Run from the build folder: bench/lit/bench_lit [--data=FOLDER] [--repetitions=N]
// FOLDER (or the variable GLOW_DATA_DIR) holds the generated level3_c.bmp and
// level3_b.bmp; without them a fixture of the same size stands in.  The level
// renderer's cases run N times (5) and the least time of each is compared.
#include "state/state.h"
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "lit/lighting.h"
#include "lit/reference.h"
#include "support/scratch.h"
#include "support/headless.h"
#include "text/font_fixture.h"
#include "text/reference_text.h"
#include "text/text_line.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "level_cases.h"

// ---- the arithmetic limit ----------------------------------------------------------
//
// The bare arithmetic of a light term as the renderer does it per lane: three
// loads from the direction table (a, b, k), a = a * sign, p = a*nx + b*ny,
// e = p * (k * -S), e - 1 clamped to 0..1, added to the sum.  Here over data
// that sits in L1 (8 lights, one column of 80 rows), with nothing else: no
// colours, no writes, no blocks skipped, no table look-up of the row.  Its
// cost per term at a width is the most any renderer doing these operations
// could reach there.

enum { LIMIT_LIGHTS = 8, LIMIT_ROWS = 80 };

// Aligned to a cache line: no load of a lane block straddles two.
struct alignas(64) limit_data {
    float nx[LIMIT_ROWS], ny[LIMIT_ROWS];
    float a[LIMIT_LIGHTS][LIMIT_ROWS], b[LIMIT_LIGHTS][LIMIT_ROWS], k[LIMIT_LIGHTS][LIMIT_ROWS];
    float sign[LIMIT_LIGHTS], neg_strength[LIMIT_LIGHTS];
    float sum[LIMIT_ROWS];
};
static limit_data limit;

template <int W> struct bench_lanes {
    typedef float f __attribute__((vector_size(4 * W)));
};
typedef bench_lanes<4>::f b4f;
typedef bench_lanes<8>::f b8f;
typedef bench_lanes<16>::f b16f;

#if defined(__x86_64__) || defined(__i386__)
static inline void clamp_unit_lanes(b4f &t) { t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }
__attribute__((target("avx"))) static inline void clamp_unit_lanes(b8f &t)
{
    t = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}
__attribute__((target("avx512f"))) static inline void clamp_unit_lanes(b16f &t)
{
    t = _mm512_maskz_min_ps(0xFFFF, _mm512_maskz_max_ps(0xFFFF, t, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
}
#define HAVE_WIDE_LIMITS 1
#else
static inline void clamp_unit_lanes(b4f &t)
{
    for (int k = 0; k < 4; k++)
        t[k] = clamp_unit(t[k]);
}
#endif

template <int W> static inline __attribute__((always_inline)) void limit_terms(limit_data &d)
{
    typedef typename bench_lanes<W>::f V;
    for (int r0 = 0; r0 < LIMIT_ROWS; r0 += W) {
        V nx, ny, sum = {};
        std::memcpy(&nx, d.nx + r0, sizeof nx);
        std::memcpy(&ny, d.ny + r0, sizeof ny);
        for (int j = 0; j < LIMIT_LIGHTS; j++) {
            V a, b, k;
            std::memcpy(&a, d.a[j] + r0, sizeof a);
            std::memcpy(&b, d.b[j] + r0, sizeof b);
            std::memcpy(&k, d.k[j] + r0, sizeof k);
            a = a * d.sign[j];
            V e = (a * nx + b * ny) * (k * d.neg_strength[j]);
            e = e - 1.0f;
            clamp_unit_lanes(e);
            sum = sum + e;
        }
        std::memcpy(d.sum + r0, &sum, sizeof sum);
    }
}

__attribute__((flatten, noinline)) static void limit_terms_4(limit_data &d) { limit_terms<4>(d); }
#ifdef HAVE_WIDE_LIMITS
__attribute__((target("avx"), flatten, noinline)) static void limit_terms_8(limit_data &d) { limit_terms<8>(d); }
__attribute__((target("avx512f"), flatten, noinline)) static void limit_terms_16(limit_data &d) { limit_terms<16>(d); }
#endif

static void fill_limit_data()
{
    unsigned state = 99;
    for (int r = 0; r < LIMIT_ROWS; r++) {
        limit.nx[r] = (float)(next_random(&state) % 2000) / 1000.0f - 1.0f;
        limit.ny[r] = (float)(next_random(&state) % 2000) / 1000.0f - 1.0f;
    }
    for (int j = 0; j < LIMIT_LIGHTS; j++) {
        for (int r = 0; r < LIMIT_ROWS; r++) {
            float dx = (float)(10 + j), dy = (float)(40 - r);
            float dist = std::sqrt(dx * dx + dy * dy);
            limit.a[j][r] = dx / dist;
            limit.b[j][r] = dy / dist;
            limit.k[j][r] = 12.0f / dist;
        }
        limit.sign[j] = j % 2 ? -1.0f : 1.0f;
        limit.neg_strength[j] = -(20.0f + (float)j);
    }
}

// The widths: 16 (AVX-512), 8 (AVX), 4 (SSE2), the widest first.
static const int limit_widths[] = {16, 8, 4};

static bool limit_width_available(int width)
{
    switch (width) {
    case 16: return lighting_path_available(LIGHTING_AVX512);
    case 8: return lighting_path_available(LIGHTING_AVX);
    default: return true;
    }
}

static void bench_limit(benchmark::State &state, int width)
{
    for (auto _ : state) {
        switch (width) {
#ifdef HAVE_WIDE_LIMITS
        case 16: limit_terms_16(limit); break;
        case 8: limit_terms_8(limit); break;
#endif
        default: limit_terms_4(limit); break;
        }
        benchmark::DoNotOptimize(limit.sum);
        benchmark::ClobberMemory();
    }
    state.counters["terms"] = LIMIT_ROWS * LIMIT_LIGHTS;
}

static int path_width(int path)
{
    switch (path) {
    case LIGHTING_AVX512: return 16;
    case LIGHTING_AVX:
    case LIGHTING_AVX2: return 8;
    default: return 4;
    }
}

// ---- the level renderer (its views: level_cases.h) ----------------------------------

static std::vector<level_case> level_cases;

// path -1: the plain reference.
static void bench_render_hdr(benchmark::State &state, int index, int path)
{
    const level_case &c = level_cases[index];
    set_scene(c);
    int before = use_lighting_path(path < 0 ? -1 : path);
    for (auto _ : state) {
        if (path >= 0)
            render_hdr(c.image);
        else
            reference_render_hdr(c.image);
        benchmark::ClobberMemory();
    }
    use_lighting_path(before);
    state.counters["terms"] = (double)c.terms;
}

// ---- sprites, text, loading ----------------------------------------------------------

static hd_sprite *bench_sprite = nullptr;
static text_line *bench_text = nullptr;

// A 40 x 40 frame of an 8-frame strip, the creature light nearby.
static void bench_render_sprite(benchmark::State &state, bool fast)
{
    bench_sprite->x = 375;
    bench_sprite->y = 35;
    bench_sprite->cur_frame = 3;
    mx = 390;
    my = 50;
    fintensity = 5.0f;
    for (auto _ : state) {
        if (fast)
            render_hd_sprite(bench_sprite);
        else
            reference_render_hd_sprite(bench_sprite);
        benchmark::ClobberMemory();
    }
}

// A typed narration line in the middle of its crossing.
static void bench_render_text(benchmark::State &state, bool fast)
{
    bench_text->light_x = 70.5f;
    bench_text->glow = 30.0f;
    int edges = 0;
    for (const auto &n : bench_text->normals)
        edges += n[0] != 0.0f || n[1] != 0.0f;
    state.counters["edge_pixels"] = edges;
    for (auto _ : state) {
        if (fast)
            render_text(bench_text);
        else
            reference_render_text(bench_text);
        benchmark::ClobberMemory();
    }
}

static void bench_load_hd(benchmark::State &state)
{
    for (auto _ : state) {
        hd_image *image = load_hd("bench_level_c.bmp", "bench_level_b.bmp");
        if (!image)
            state.SkipWithError("load_hd failed");
        destroy_hd(image);
    }
}

static void bench_load_hd_sprite(benchmark::State &state)
{
    for (auto _ : state) {
        hd_sprite *sprite = load_hd_sprite("bench_strip_c.bmp", "bench_strip_b.bmp", 0, 0, 2, 0.5f, 5, 0, 8);
        if (!sprite)
            state.SkipWithError("load_hd_sprite failed");
        destroy_hd_sprite(sprite);
    }
}

// ---- the report -----------------------------------------------------------------------

// Keeps the least CPU time (ns per iteration) of each benchmark's
// repetitions for the comparisons at the end: the machine may be shared, and
// interference only ever adds time.  The console shows the repetitions'
// mean, median and spread.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &run : runs) {
            const bool repeated = run.repetitions > 1;
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                double ns = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
                const std::string &name = run.run_name.function_name;
                auto it = nanos.find(name);
                if (it == nanos.end() || ns < it->second)
                    nanos[name] = ns;
            }
            if (!repeated || run.run_type == Run::RT_Aggregate)
                shown.push_back(run);
        }
        ConsoleReporter::ReportRuns(shown);
    }
    double get(const std::string &name) const
    {
        auto it = nanos.find(name);
        return it == nanos.end() ? -1.0 : it->second;
    }
};

static std::string path_key(int path)
{
    std::string name = lighting_path_name(path);
    for (char &ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

static void print_limits(const ratio_reporter &r, double *limit_ns)
{
    std::printf("\nThe arithmetic limit: the per-term arithmetic alone (3 loads, 6 multiplications and\n"
                "additions, the clamp, the sum) over data in L1, %d lights x %d rows:\n",
                LIMIT_LIGHTS, LIMIT_ROWS);
    for (int width : limit_widths) {
        double ns = r.get("limit/" + std::to_string(width) + "_lanes");
        limit_ns[width] = ns > 0 ? ns / (LIMIT_LIGHTS * LIMIT_ROWS) : -1.0;
        if (ns > 0)
            std::printf("  %2d lanes  %7.4f ns per term\n", width, limit_ns[width]);
    }
}

static void print_level_case(const ratio_reporter &r, const level_case &c, const double *limit_ns, int widest)
{
    std::printf("\n%s: %lld light terms, %.1f %% of the lit texels flat or transparent\n", c.what.c_str(), c.terms,
                100.0 * c.unlit_share);
    double plain = r.get("render_hdr/" + c.name + "/reference");
    if (plain > 0)
        std::printf("  %-10s %9.1f us  %7.3f ns per term\n", "reference", plain / 1000.0, plain / c.terms);
    for (int path = LIGHTING_PATHS - 1; path >= 0; path--) {
        double fast = r.get("render_hdr/" + c.name + "/" + path_key(path));
        if (fast <= 0)
            continue;
        double per_term = fast / c.terms;
        int width = path_width(path);
        std::printf("  %-10s %9.1f us  %7.3f ns per term", lighting_path_name(path), fast / 1000.0, per_term);
        if (limit_ns[width] > 0)
            std::printf("  %5.2fx its width's limit", per_term / limit_ns[width]);
        if (widest > 0 && limit_ns[widest] > 0 && width != widest)
            std::printf(" (%5.2fx the widest's)", per_term / limit_ns[widest]);
        if (plain > 0)
            std::printf("  %6.1fx faster than the reference", plain / fast);
        std::printf("\n");
    }
}

static int repetitions = 5;

// Our own options: --data=FOLDER and --repetitions=N (the least time of N
// repetitions is compared).
static std::string data_folder(int *argc, char **argv)
{
    std::string folder;
    const char *env = std::getenv("GLOW_DATA_DIR");
    if (env)
        folder = env;
    int kept = 1;
    for (int i = 1; i < *argc; i++) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            folder = argv[i] + 7;
        else if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            repetitions = std::atoi(argv[i] + 14) > 0 ? std::atoi(argv[i] + 14) : 1;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    if (!folder.empty()) {
        char resolved[PATH_MAX];
        if (realpath(folder.c_str(), resolved))
            folder = resolved;  // the benchmark works in a scratch folder
    }
    return folder;
}

int main(int argc, char **argv)
{
    std::string folder = data_folder(&argc, argv);
    // The repetitions of all the benchmarks in a random order, so that a
    // spell of interference on a shared machine does not fall on one
    // benchmark alone (and each keeps its least time).
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool told = false;
    for (char *a : args)
        told = told || std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
    if (!told)
        args.push_back(interleave);
    int count = (int)args.size();
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    enter_scratch_folder();
    start_headless_allegro();
    reset_game_state();
    fill_limit_data();
    level_cases = make_level_cases(folder);
    bench_sprite = blank_sprite(320, 40, 8);
    random_relief(7, 320, 40, bench_sprite->stored_rows, bench_sprite->pixels, bench_sprite->normals, 6);
    letters = make_test_font("bench_font.bmp");
    bench_text = create_text_line();
    typetext(bench_text, 1.0f, 222, 111, 55, "THE NIGHT IS DEEP AND THE LIGHT IS FAR");
    write_bmp("bench_level_c.bmp", 640, 80, [](int x, int y, int *r, int *g, int *b) {
        *r = x % 256;
        *g = y * 3;
        *b = (x * y) % 256;
    });
    write_bmp("bench_level_b.bmp", 640, 80, [](int x, int y, int *r, int *g, int *b) {
        *r = (x * 7 + y * 13) % 256;
        *g = *b = 0;
    });
    write_bmp("bench_strip_c.bmp", 2048, 256, [](int x, int y, int *r, int *g, int *b) {
        *r = x % 256;
        *g = y;
        *b = 9;
    });
    write_bmp("bench_strip_b.bmp", 2048, 256, [](int x, int y, int *r, int *g, int *b) {
        *r = (x + 3 * y) % 256;
        *g = *b = 0;
    });

    int widest = 0;
    for (int width : limit_widths)
        if (limit_width_available(width)) {
            if (!widest)
                widest = width;
            // Three times as many (short) tries as the rest: interference
            // would raise the limit and flatter the ratios.
            benchmark::RegisterBenchmark(("limit/" + std::to_string(width) + "_lanes").c_str(), bench_limit, width)
                ->Repetitions(3 * repetitions)
                ->MinTime(0.05);
        }
    for (int i = 0; i < (int)level_cases.size(); i++) {
        std::string name = "render_hdr/" + level_cases[i].name;
        for (int path = LIGHTING_PATHS - 1; path >= 0; path--)
            if (lighting_path_available(path))
                benchmark::RegisterBenchmark((name + "/" + path_key(path)).c_str(), bench_render_hdr, i, path)
                    ->Unit(benchmark::kMicrosecond)
                    ->Repetitions(repetitions)
                    ->MinTime(0.1);
        benchmark::RegisterBenchmark((name + "/reference").c_str(), bench_render_hdr, i, -1)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(repetitions)
            ->MinTime(0.1);
    }
    benchmark::RegisterBenchmark("render_hd_sprite/40x40/fast", bench_render_sprite, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("render_hd_sprite/40x40/reference", bench_render_sprite, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("render_text/strip/fast", bench_render_text, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("render_text/strip/reference", bench_render_text, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load_hd/640x80", bench_load_hd)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load_hd_sprite/2048x256", bench_load_hd_sprite)->Unit(benchmark::kMicrosecond);

    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double limit_ns[17] = {};
    print_limits(reporter, limit_ns);
    std::printf("\nThe level renderer (widest path in use: %s); a term counts as the formula evaluates it,\n"
                "flat and transparent texels included (the renderer skips whole blocks of those):\n",
                lighting_path_name(lighting_path_in_use()));
    for (const level_case &c : level_cases)
        print_level_case(reporter, c, limit_ns, widest);
    std::printf("\nFast renderer against the plain reference (same pixels, proven by the tests):\n");
    for (const char *name : {"render_hd_sprite/40x40", "render_text/strip"}) {
        double fast = reporter.get(std::string(name) + "/fast");
        double plain = reporter.get(std::string(name) + "/reference");
        if (fast <= 0 || plain <= 0)
            continue;
        std::printf("  %-24s reference %9.1f us   fast %8.1f us   %6.1fx faster (CPU time)\n", name, plain / 1000.0,
                    fast / 1000.0, plain / fast);
    }
    benchmark::Shutdown();
    destroy_text_line(bench_text);
    destroy_hd_sprite(bench_sprite);
    destroy_level_cases(level_cases);
    return 0;
}
