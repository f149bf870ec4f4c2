// The benchmarks' level views and their scenes.
#include "level_cases.h"

#include <cmath>
#include <cstring>

#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/texel.h"

// The terms render_hdr's formula evaluates: every lit texel of the view times
// the creature light and every active level light that reaches its column.
static long long count_terms(const hd_image *image, int view_scroll)
{
    int rows = (image->h < HD_IMAGE_ROWS ? image->h : HD_IMAGE_ROWS) - 1;
    long long terms = 0;
    for (int tx = view_scroll; tx <= view_scroll + 158 && tx < image->w; tx++) {
        int reaching = 1;
        for (const light &l : lights)
            if (l.active && (float)(l.x - tx) < 80.0f)
                reaching++;
        terms += (long long)rows * reaching;
    }
    return terms;
}

static double unlit_share(const hd_image *image, int view_scroll)
{
    int rows = (image->h < HD_IMAGE_ROWS ? image->h : HD_IMAGE_ROWS) - 1;
    long long unlit = 0, all = 0;
    for (int tx = view_scroll; tx <= view_scroll + 158 && tx < image->w; tx++)
        for (int r = 0; r < rows; r++) {
            const normal &n = image->normals[tx * HD_IMAGE_ROWS + r];
            unlit += (n.nx == 0.0f && n.ny == 0.0f) || image->pixels[tx * HD_IMAGE_ROWS + r].height == 0;
            all++;
        }
    return all ? (double)unlit / (double)all : 0.0;
}

// Level 3's picture and its four lights as the level catalogue sets them,
// after a few ticks of flicker, in the view that evaluates the most terms.
static void add_level3_case(hd_image *level3_picture, bool level3_is_real, std::vector<level_case> &level_cases)
{
    reset_lights();
    fparameter = 1.0f;
    set_light(0, 547, 35, 0.0f, 1.0f, 20.0f, 5.0f);
    set_light(1, 527, 35, 0.0f, 1.1f, 20.0f, 5.0f);
    set_light(2, 368, 54, 0.0f, 0.2f, 20.0f, 5.0f);
    set_light(3, 428, 54, 0.0f, 0.2f, 20.0f, 5.0f);
    for (int tick = 0; tick < 5; tick++)
        lights_flicker_step();
    int heaviest = 0;
    long long most = -1;
    for (int s = 0; s <= SCROLL_MAX; s++) {
        long long terms = count_terms(level3_picture, s);
        if (terms > most) {
            most = terms;
            heaviest = s;
        }
    }
    level_case c;
    c.name = "level3_heaviest_view";
    c.what = std::string("level 3's heaviest view (") +
             (level3_is_real ? "the generated picture" : "a fixture; --data=build/data for the generated picture") +
             ", scroll " + std::to_string(heaviest) + ")";
    c.image = level3_picture;
    c.scroll = heaviest;
    c.mx = heaviest + 80;
    c.my = 40;
    c.fintensity = 4.0f;
    std::memcpy(c.lights, lights, sizeof lights);
    c.terms = most;
    c.unlit_share = unlit_share(level3_picture, heaviest);
    level_cases.push_back(c);
}

// 32 active lights that all reach every column of the view, on a relief
// with a slope at every texel: the most work a view can ask for.
static void add_all_lights_case(hd_image *relief_picture, std::vector<level_case> &level_cases)
{
    reset_lights();
    fparameter = 1.0f;
    const int view = 340;
    for (int i = 0; i < LIGHT_SLOTS; i++)
        set_light(i, view - 100 + 5 * i + (i % 3), (i * 29) % 80, 0.1f * i, 0.3f, 20.0f, 5.0f);
    lights_flicker_step();
    level_case c;
    c.name = "all_32_lights";
    c.what = "all 32 lights reaching every texel (a relief sloped everywhere, scroll 340)";
    c.image = relief_picture;
    c.scroll = view;
    c.mx = view + 60;
    c.my = 40;
    c.fintensity = 5.0f;
    std::memcpy(c.lights, lights, sizeof lights);
    c.terms = count_terms(relief_picture, view);
    c.unlit_share = unlit_share(relief_picture, view);
    level_cases.push_back(c);
}

void set_scene(const level_case &c)
{
    std::memcpy(lights, c.lights, sizeof lights);
    scroll = c.scroll;
    mx = c.mx;
    my = c.my;
    fintensity = c.fintensity;
}

// A level-sized picture whose every texel has a slope.
static hd_image *make_relief()
{
    hd_image *image = blank_image(640, 80);
    random_relief(2024, 640, 80, 80, image->pixels, image->normals, 0);
    return image;
}

// Stands in for level 3 without the generated picture: rolling ground under
// a flat, unlit sky, about as much flat as the real one.
static hd_image *make_level_fixture()
{
    hd_image *image = blank_image(640, 80);
    for (int x = 0; x < 640; x++) {
        int ground = 40 + (int)(15 * std::sin(x * 0.05));
        for (int y = 0; y < 80; y++) {
            int h = y < ground ? 30 : 60 + (int)(40 * std::sin(x * 0.3 + y * 0.2));
            image->pixels[x * 80 + y] = texel{(unsigned char)(x % 256), (unsigned char)(y * 3), 90, (unsigned char)h};
        }
    }
    for (int x = 0; x < 639; x++)
        for (int y = 0; y < 79; y++)
            cross(image->pixels[(x + 1) * 80 + y].height, image->pixels[x * 80 + y + 1].height,
                  image->pixels[x * 80 + y].height, &image->normals[x * 80 + y]);
    return image;
}

std::vector<level_case> make_level_cases(const std::string &folder)
{
    hd_image *level3_picture = nullptr;
    if (!folder.empty()) {
        std::string c = folder + "/level3_c.bmp", b = folder + "/level3_b.bmp";
        level3_picture = load_hd(c.c_str(), b.c_str());
    }
    const bool level3_is_real = level3_picture != nullptr;
    if (!level3_picture)
        level3_picture = make_level_fixture();
    std::vector<level_case> level_cases;
    add_level3_case(level3_picture, level3_is_real, level_cases);
    add_all_lights_case(make_relief(), level_cases);
    return level_cases;
}

void destroy_level_cases(std::vector<level_case> &cases)
{
    for (level_case &c : cases)
        destroy_hd(c.image);
    cases.clear();
}
