// The pilot: path planning over the level in play and steering of the mouse
// pointer along the path.  Owns only its own plan; reads the game state.
//
// The plan is a cheapest path over the texels of the level (eight neighbours)
// through a map of what each texel is to the glowmite:
//  - hard: a solid texel of the level or within WALL_CLEARANCE of one; a
//    solid texel of a sprite in any of its frames, grown by how far the
//    sprite can move in one tick plus one; an exit that leads elsewhere.
//    Never entered.
//  - reach: where a moving sprite may be before the next plan (its solid
//    texels grown by its speed times the ticks until then, plus a margin).
//    Dear to cross; the pilot waits outside rather than step into it.
//  - rise: the column a sleeping spirit of the woods will rise through once
//    woken (it wakes whatever the glowmite's row): dear to cross, since
//    waiting does not make it go away.
//  - near: close to a wall or a still sprite; a little dearer, so that the
//    path keeps to the middle of a passage as a player does.
// Rows above 30 cost four times as much, and climbing there three times more
// again: it costs stamina, so the path keeps low where it can and climbs
// steeply where it must.
#include "pilot.h"

#include "state/state.h"
#include "levels/warp.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

namespace {

const int W = LEVEL_W, H = LEVEL_H;
const int WALL_CLEARANCE = 2;  // texels kept between the glowmite and a solid level texel
const int PLAN_EVERY = 4;      // ticks between two plans
const int LOOK_AHEAD = 5;      // path cells between the glowmite and the pointer
const int WAIT_AHEAD = 10;     // path cells checked for a wandering sprite before going on
const int HIGH_ROWS = 30;      // above this row climbing costs stamina

enum { FREE = 0, NEAR = 1, RISE = 2, REACH = 3, HARD = 4 };
const float CLASS_COST[] = {0.0f, 3.0f, 200.0f, 200.0f, 0.0f};

struct cell {
    int x, y;
};

std::vector<uint8_t> walls;  // the level's part of the map, made once per level
std::vector<uint8_t> map;    // walls plus sprites and exits, made for each plan
int target_level = 0;
std::vector<cell> path;
size_t along = 0;
int since_plan = 0;
const char *mode = "follow";
int waited = 0;

void stamp(std::vector<uint8_t> &m, int x, int y, int r, uint8_t cls)
{
    for (int yy = std::max(0, y - r); yy <= std::min(H - 1, y + r); yy++)
        for (int xx = std::max(0, x - r); xx <= std::min(W - 1, x + r); xx++)
            if (m[yy * W + xx] < cls)
                m[yy * W + xx] = cls;
}

void make_walls()
{
    walls.assign(W * H, FREE);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (hd_height_at(level, x, y) > SOLID_HEIGHT) {
                stamp(walls, x, y, WALL_CLEARANCE + 1, NEAR);
                stamp(walls, x, y, WALL_CLEARANCE, HARD);
            }
}

// Texels per tick a sprite may move: the wanderers of behaviours 6 and 8
// take a random step each tick (an awake spirit also climbs one row), the
// walker of behaviour 10 one column; a follower moves with its leader (a
// chain of followers is followed back to its head, a loop no further than
// the table is long).
int sprite_speed(int i, int depth = 0)
{
    if (depth <= CONNECTION_SLOTS)
        for (int k = 0; k < sprite_connections_count && k < CONNECTION_SLOTS; k++) {
            const sprite_connection &c = sprite_connections[k];
            if (c.follower == i && c.leader != i && c.leader >= 0 && c.leader < sprites_amount && sprites[c.leader])
                return sprite_speed(c.leader, depth + 1);
        }
    const hd_sprite *s = sprites[i];
    switch (s->behaviour) {
    case 6:
    case 10:
        return 1;
    case 8:
        return s->anim_phase > 0 ? 2 : 0;
    default:
        return 0;
    }
}

void make_map()
{
    map = walls;
    for (int i = 0; i < sprites_amount; i++) {
        const hd_sprite *s = sprites[i];
        if (!s || s->frame_w <= 0)
            continue;
        // Every frame the sprite may show: the animation runs on by itself.
        std::vector<char> solid(s->frame_w * s->frame_h, 0);
        for (int f = 0; f < s->frames; f++)
            for (int dy = 0; dy < s->frame_h; dy++)
                for (int dx = 0; dx < s->frame_w; dx++)
                    if (hd_sprite_height_at(s, f * s->frame_w + dx, dy) > SOLID_HEIGHT)
                        solid[dy * s->frame_w + dx] = 1;
        int speed = sprite_speed(i);
        for (int dy = 0; dy < s->frame_h; dy++)
            for (int dx = 0; dx < s->frame_w; dx++) {
                if (!solid[dy * s->frame_w + dx])
                    continue;
                int x = s->x + dx, y = s->y + dy;
                if (speed > 0)
                    stamp(map, x, y, speed * (PLAN_EVERY + 1) + 2, REACH);
                else
                    stamp(map, x, y, 3, NEAR);
                stamp(map, x, y, speed + 1, HARD);
            }
        if (s->behaviour == 8 && s->anim_phase <= 0) {
            // Asleep: once woken it climbs straight up to row 20 and drifts
            // about above it.
            for (int y = 0; y <= std::min(H - 1, s->y + s->frame_h + 1); y++)
                for (int x = std::max(0, s->x - 2); x <= std::min(W - 1, s->x + s->frame_w + 1); x++)
                    if (map[y * W + x] < RISE)
                        map[y * W + x] = RISE;
        }
    }
    for (int k = 0; k < WARP_SLOTS; k++) {
        const warp_block &b = warpblocks[k];
        if (b.target == 0 || b.target == target_level)
            continue;
        for (int y = b.y1; y <= b.y2; y++)
            for (int x = b.x1; x <= b.x2; x++)
                stamp(map, x, y, 1, HARD);
    }
}

bool in_target(int x, int y)
{
    for (int k = 0; k < WARP_SLOTS; k++) {
        const warp_block &b = warpblocks[k];
        if (b.target == target_level && b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2)
            return true;
    }
    return false;
}

bool hard(int x, int y) { return x < 0 || y < 0 || x >= W || y >= H || map[y * W + x] == HARD; }

// Cheapest path from (sx, sy) into the target exit, or an empty one.
std::vector<cell> plan(int sx, int sy)
{
    make_map();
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
        if (in_target(x, y)) {
            std::vector<cell> p;
            for (int k = c; k != -1; k = prev[k])
                p.push_back({k % W, k / W});
            std::reverse(p.begin(), p.end());
            return p;
        }
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int nx = x + dx, ny = y + dy;
                if ((!dx && !dy) || hard(nx, ny))
                    continue;
                if (dx && dy && (hard(x + dx, y) || hard(x, y + dy)))
                    continue;  // no cutting a corner
                float step = (dx && dy) ? 1.41f : 1.0f;
                // Up there every tick of climbing costs stamina: climb
                // steeply and seldom.
                if (ny < HIGH_ROWS)
                    step *= dy < 0 ? 12.0f : 4.0f;
                step += CLASS_COST[map[ny * W + nx]];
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

uint8_t class_at(int x, int y)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return FREE;
    return map[y * W + x];
}

// Puts the pointer on level point (px, py) through the mouse: the tick reads
// the pointer as mouse / 4 plus the scroll of the previous tick.
void point_at(float px, float py)
{
    mouse_x = std::max(0, std::min(639, (int)std::floor((px - scroll) * 4)));
    mouse_y = std::max(0, std::min(479, (int)std::ceil(py * 4)));
    mouse_b = 0;
}

}  // namespace

void pilot_begin(int target)
{
    target_level = target;
    make_walls();
    path.clear();
    along = 0;
    since_plan = 0;
    mode = "follow";
    waited = 0;
}

bool pilot_steer()
{
    if (path.empty() || since_plan >= PLAN_EVERY || along + 1 >= path.size()) {
        path = plan((int)flx, (int)fly);
        along = 0;
        since_plan = 0;
    }
    since_plan++;
    if (path.empty()) {
        mode = "stuck";
        point_at(flx, fly);
        return false;
    }
    // Where along the path the glowmite is: the nearest cell a little ahead.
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
    // A wandering sprite in the way: hold still until it has moved on, unless
    // it is already upon the glowmite (then the path leads away from it).
    if (class_at((int)flx, (int)fly) != REACH)
        for (size_t k = along; k < std::min(path.size(), along + WAIT_AHEAD); k++)
            if (class_at(path[k].x, path[k].y) == REACH) {
                mode = "wait";
                waited++;
                point_at(flx, fly);
                return true;
            }
    mode = "follow";
    const cell &aim = path[std::min(path.size() - 1, along + LOOK_AHEAD)];
    float px = aim.x + 0.5f, py = aim.y + 0.5f;
    // Above row 30 every tick with the pointer above the glowmite costs
    // stamina: unless the path climbs, never aim above it.
    if (fly < HIGH_ROWS && py > fly - 0.5f)
        py = std::max(py, fly);
    point_at(px, py);
    return true;
}

const char *pilot_mode() { return mode; }

int pilot_wait_ticks() { return waited; }
