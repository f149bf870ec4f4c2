// Every level played through on the generated files with the game's own tick
// simulation, level set-up and warp step: the pointer (the mouse of the
// mouse build) is steered along a path planned through open air, clear of
// every solid texel of the level and of the sprites' solid texels and their
// reach, until the warp step changes the level.  The glowmite must never
// burst.  Routes: 1 to 2, 2 to 3, 3 to 4, 4 to 6, 4 to 5, 6 to 4, 5 to 1.
#include "world.h"

#include "core/game.h"
#include "core/state.h"
#include "core/tick.h"
#include "levels/catalogue.h"
#include "levels/warp.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "support/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <unistd.h>
#include <vector>

int mouse_driven = 1;

namespace {

const int W = 640, H = 80;
const int WALL_CLEARANCE = 2;  // texels kept between the path and a solid level texel

struct cell {
    int x, y;
};

// Texels the glowmite must not enter, rebuilt from the game's state: the
// level's solid texels, every sprite's solid texels over all its frames with
// a margin for how far it may move before the next plan, and the exits that
// lead elsewhere.
std::vector<char> blocked_map(int target)
{
    std::vector<char> bad(W * H, 0);
    auto block = [&](int x, int y, int r) {
        for (int yy = y - r; yy <= y + r; yy++)
            for (int xx = x - r; xx <= x + r; xx++)
                if (xx >= 0 && yy >= 0 && xx < W && yy < H)
                    bad[yy * W + xx] = 1;
    };
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (hd_height_at(level, x, y) > SOLID_HEIGHT)
                block(x, y, WALL_CLEARANCE);
    std::vector<char> follower(SPRITE_SLOTS, 0);
    for (int k = 0; k < sprite_connections_count; k++)
        follower[sprite_connections[k].follower] = 1;
    for (int i = 0; i < sprites_amount; i++) {
        hd_sprite *s = sprites[i];
        if (!s)
            continue;
        // Reach: sprites that wander or walk get room for the ticks until
        // the next plan; the sleeper of level 1 shivers at random.
        int margin = 1;
        if (s->behaviour == 6)
            margin = 12;
        if (s->behaviour == 8 || s->behaviour == 10 || follower[i])
            margin = 12;
        for (int f = 0; f < std::max(s->frames, 12); f++)
            for (int dy = 0; dy < s->frame_h; dy++)
                for (int dx = 0; dx < s->frame_w; dx++)
                    if (hd_sprite_height_at(s, f * s->frame_w + dx, dy) > SOLID_HEIGHT)
                        block(s->x + dx, s->y + dy, margin);
        if (s->behaviour == 8 && s->anim_phase > 0) {
            // An awake spirit climbs to row 20 and drifts there.
            for (int y = 0; y < 21 + s->frame_h + margin && y < H; y++)
                for (int x = s->x - margin; x < s->x + s->frame_w + margin; x++)
                    if (x >= 0 && x < W)
                        bad[y * W + x] = 1;
        }
    }
    for (int k = 0; k < WARP_SLOTS; k++) {
        const warp_block &b = warpblocks[k];
        if (b.target == 0 || b.target == target)
            continue;
        for (int y = b.y1; y <= b.y2; y++)
            for (int x = b.x1; x <= b.x2; x++)
                block(x, y, 1);
    }
    return bad;
}

bool in_target(int x, int y, int target)
{
    for (int k = 0; k < WARP_SLOTS; k++) {
        const warp_block &b = warpblocks[k];
        if (b.target == target && b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2)
            return true;
    }
    return false;
}

// Cheapest path from (sx, sy) into the target exit; rows above 30 cost more
// (climbing there costs stamina), so the path keeps low where it can.
std::vector<cell> plan(int sx, int sy, int target)
{
    std::vector<char> bad = blocked_map(target);
    std::vector<float> dist(W * H, 1e30f);
    std::vector<int> prev(W * H, -1);
    typedef std::pair<float, int> item;
    std::priority_queue<item, std::vector<item>, std::greater<item>> open;
    sx = std::max(0, std::min(W - 1, sx));
    sy = std::max(0, std::min(H - 1, sy));
    int start = sy * W + sx;
    dist[start] = 0;
    open.push({0.0f, start});
    while (!open.empty()) {
        item it = open.top();
        open.pop();
        int c = it.second;
        if (it.first > dist[c])
            continue;
        int x = c % W, y = c / W;
        if (in_target(x, y, target)) {
            std::vector<cell> path;
            for (int k = c; k != -1; k = prev[k])
                path.push_back({k % W, k / W});
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int nx = x + dx, ny = y + dy;
                if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= W || ny >= H || bad[ny * W + nx])
                    continue;
                float step = (dx && dy) ? 1.41f : 1.0f;
                if (ny < 30)
                    step *= 4.0f;
                int n = ny * W + nx;
                if (dist[c] + step < dist[n]) {
                    dist[n] = dist[c] + step;
                    prev[n] = c;
                    open.push({dist[n], n});
                }
            }
    }
    return {};
}

struct route {
    int from, target;
};

// Plays one level until the warp step changes it; returns a description of
// what went wrong, or an empty string.
std::string play(const route &r)
{
    reset_all_state();
    std::srand(20240611);
    current_level = r.from;
    beginlevel(r.from, 0);
    if (!level)
        return "skip";
    std::vector<cell> path;
    size_t along = 0;
    for (int tick = 0; tick < 9000; tick++) {
        if (tick % 10 == 0 || along + 1 >= path.size()) {
            path = plan((int)flx, (int)fly, r.target);
            along = 0;
            if (path.empty())
                return "no path from (" + std::to_string((int)flx) + "," + std::to_string((int)fly) + ") at tick " +
                       std::to_string(tick);
        }
        // Follow the path: the nearest point ahead, then aim a few texels on.
        size_t best = along;
        float best_d = 1e30f;
        for (size_t k = along; k < std::min(path.size(), along + 24); k++) {
            float d = std::hypot(path[k].x + 0.5f - flx, path[k].y + 0.5f - fly);
            if (d < best_d) {
                best_d = d;
                best = k;
            }
        }
        along = best;
        const cell &aim = path[std::min(path.size() - 1, along + 5)];
        float px = aim.x + 0.5f, py = aim.y + 0.5f;
        // Above row 30 climbing costs stamina on every tick the pointer is
        // higher than the glowmite: unless the path climbs, never aim above it
        // (the pointer row is rounded down to the mouse's quarter rows below).
        if (fly < 30 && py > fly - 0.5f)
            py = std::max(py, fly);
        mouse_x = std::max(0, std::min(639, (int)std::floor((px - scroll) * 4)));
        mouse_y = std::max(0, std::min(479, (int)std::ceil(py * 4)));
        mouse_b = 0;
        timer_proc();
        check_lvl();
        if (gameover != 0)
            return "the glowmite burst at (" + std::to_string(fx) + "," + std::to_string(fy) + ") at tick " +
                   std::to_string(tick);
        if (current_level != r.from) {
            if (current_level != r.target)
                return "warped to level " + std::to_string(current_level);
            return "";
        }
    }
    return "no warp within 9000 ticks; glowmite at (" + std::to_string(fx) + "," + std::to_string(fy) + ")";
}

}  // namespace

TEST(Playthrough, EveryExitIsReachedFromItsLevelsStart)
{
    start_headless_allegro();
    ASSERT_EQ(chdir(GLOW_DATA_DIR), 0);
    const route routes[] = {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {4, 5}, {6, 4}, {5, 1}};
    for (const route &r : routes) {
        std::string result = play(r);
        if (result == "skip")
            GTEST_SKIP() << "the level pictures do not load yet (no lit-picture loader in this build)";
        EXPECT_EQ(result, "") << "level " << r.from << " to " << r.target;
    }
}
