// How much faster the game's renderers are than their plain references
// (render_hdr with 4 and with 32 level lights, render_hd_sprite,
// render_text), and what loading a level picture pair and a full sprite strip
// costs.  Both versions run in this one process; the ratios are printed at
// the end.  Run from the build folder: bench/lit/bench_lit
#include "core/state.h"
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "lit/reference.h"
#include "lit/scratch.h"
#include "support/headless.h"
#include "text/font_fixture.h"
#include "text/reference_text.h"
#include "text/text_line.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>


static hd_image *bench_level = nullptr;
static hd_sprite *bench_sprite = nullptr;
static text_line *bench_text = nullptr;

// A level-sized picture whose every texel has a slope (no flat column to
// skip), the worst case for the renderer.
static void make_level()
{
    bench_level = blank_image(640, 80);
    random_relief(2024, 640, 80, 80, bench_level->pixels, bench_level->normals, 0);
}

// Level 3's four lights around the view, or 32 spread over and around it.
static void place_lights(int count)
{
    reset_lights();
    fparameter = 1.0f;
    if (count == 4) {
        set_light(0, 547, 35, 0.0f, 1.0f, 20.0f, 5.0f);
        set_light(1, 527, 35, 0.0f, 1.1f, 20.0f, 5.0f);
        set_light(2, 368, 54, 0.0f, 0.2f, 20.0f, 5.0f);
        set_light(3, 428, 54, 0.0f, 0.2f, 20.0f, 5.0f);
    } else {
        for (int i = 0; i < count; i++)
            set_light(i, 300 + 11 * i, (i * 29) % 80, 0.1f * i, 0.3f, 20.0f, 5.0f);
    }
    lights_flicker_step();
    scroll = 400 - 60;
    mx = 420;
    my = 40;
    fintensity = 5.0f;
}

static void bench_render_hdr(benchmark::State &state, int count, bool fast)
{
    place_lights(count);
    for (auto _ : state) {
        if (fast)
            render_hdr(bench_level);
        else
            reference_render_hdr(bench_level);
        benchmark::ClobberMemory();
    }
}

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

// Keeps every result's time so that the pairs can be compared at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                micros[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

static const char *const compared[] = {"render_hdr/4_lights", "render_hdr/32_lights", "render_hd_sprite/40x40",
                                       "render_text/strip"};

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    enter_scratch_folder();
    start_headless_allegro();
    reset_game_state();
    make_level();
    bench_sprite = blank_sprite(320, 40, 8);
    random_relief(7, 320, 40, HD_SPRITE_ROWS, bench_sprite->pixels, bench_sprite->normals, 6);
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

    for (int count : {4, 32}) {
        std::string name = "render_hdr/" + std::to_string(count) + "_lights";
        benchmark::RegisterBenchmark((name + "/fast").c_str(), bench_render_hdr, count, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/reference").c_str(), bench_render_hdr, count, false)
            ->Unit(benchmark::kMicrosecond);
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
    std::printf("\nFast renderer against the plain reference (same pixels, proven by the tests):\n");
    for (const char *name : compared) {
        auto fast = reporter.micros.find(std::string(name) + "/fast");
        auto plain = reporter.micros.find(std::string(name) + "/reference");
        if (fast == reporter.micros.end() || plain == reporter.micros.end() || fast->second <= 0.0)
            continue;
        std::printf("  %-24s reference %9.1f us   fast %8.1f us   %6.1fx faster (CPU time)\n", name, plain->second,
                    fast->second, plain->second / fast->second);
    }
    benchmark::Shutdown();
    destroy_text_line(bench_text);
    destroy_hd_sprite(bench_sprite);
    destroy_hd(bench_level);
    return 0;
}
