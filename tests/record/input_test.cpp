// The player's input as the game takes it: which source reads Allegro when
// (direct at once, live once a pass for the keys and once a tick for the
// pointer, buttons and Q, the camera build never the mouse), a live game
// recorded and replayed reading exactly what it read live, camera pictures
// included, and a replay's first and last pass.
#include <allegro.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "state/state.h"
#include "platform/capture.h"
#include "record/input.h"
#include "record/pointer.h"
#include "record/replay.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace {

// The player's hands as Allegro shows them: the mouse in window pixels and
// the keys the game reads.  A held key is 1 headless and -1 under X11.
struct hands {
    int mouse_x, mouse_y, mouse_b;
    int q, a, y, s;
};

void put_hands(const hands &h)
{
    mouse_x = h.mouse_x;
    mouse_y = h.mouse_y;
    mouse_b = h.mouse_b;
    key[KEY_Q] = (char)h.q;
    key[KEY_A] = (char)h.a;
    key[KEY_Y] = (char)h.y;
    key[KEY_S] = (char)h.s;
}

// What the game reads.
struct reads {
    int pointer_x, pointer_y, buttons;
    bool q, a, y, s;
    bool operator==(const reads &o) const
    {
        return pointer_x == o.pointer_x && pointer_y == o.pointer_y && buttons == o.buttons && q == o.q && a == o.a &&
               y == o.y && s == o.s;
    }
};

std::ostream &operator<<(std::ostream &out, const reads &r)
{
    return out << "pointer (" << r.pointer_x << ", " << r.pointer_y << ") buttons " << r.buttons << " Q " << r.q
               << " A " << r.a << " Y " << r.y << " S " << r.s;
}

reads read_input()
{
    return {input_pointer_x(), input_pointer_y(), input_buttons(), input_key_q(),
            input_key_a(),     input_key_y(),     input_key_s()};
}

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_game_state();
        reset_input();
        put_hands({0, 0, 0, 0, 0, 0, 0});
        // A window at scale 2: the game reads the pointer in 640x480
        // coordinates, twice the window's.
        screen_scale = 2;
    }
    void TearDown() override
    {
        reset_input();
        put_hands({0, 0, 0, 0, 0, 0, 0});
        screen_scale = 4;
        mouse_driven = 1;
    }
};

// A pass and its first tick are taken with the hands `first`, then the hands
// move to `later` and are read; then a second tick is taken and they are read
// again.  The middle button (4) is none of the game's; Q and Y are held as
// X11 shows it.
const hands first = {100, 50, 4 | 2, -1, 0, -1, 1};
const hands later = {30, 200, 1, 0, 1, 0, 0};

struct source_case {
    const char *what;
    bool live;
    int mouse_driven;
    reads after_pass, after_next_tick;
};

const source_case source_cases[] = {
    {"direct: Allegro as it stands",
     false,
     1,
     {60, 400, 1, false, true, false, false},
     {60, 400, 1, false, true, false, false}},
    {"live mouse build: the pass's keys, the tick's pointer, buttons and Q",
     true,
     1,
     {200, 100, 2, true, false, true, true},
     {60, 400, 1, false, false, true, true}},
    {"live camera build: the keys, never the mouse",
     true,
     0,
     {0, 0, 0, true, false, true, true},
     {0, 0, 0, false, false, true, true}},
};

TEST_F(Input, EachSourceReadsTheHandsWhenItShould)
{
    for (const source_case &c : source_cases) {
        SCOPED_TRACE(c.what);
        reset_input();
        if (c.live)
            use_live_input();
        EXPECT_EQ(current_input_source(), c.live ? INPUT_LIVE : INPUT_DIRECT);
        mouse_driven = c.mouse_driven;
        put_hands(first);
        EXPECT_TRUE(take_pass_input());
        EXPECT_EQ(pass_ticks(3), 3) << "ticks are the timer's";
        take_tick_input();
        put_hands(later);
        EXPECT_EQ(read_input(), c.after_pass);
        take_tick_input();
        EXPECT_EQ(read_input(), c.after_next_tick);
    }
}

// A game played live by a script of passes, recorded, then replayed from the
// file with the hands doing something else altogether.
struct tick_hands {
    int mouse_x, mouse_y, mouse_b, q;
};

struct scripted_pass {
    int a, y, s;  // held through the pass
    std::vector<tick_hands> ticks;
    bool picture;  // camera build: a picture came this pass
};

const std::vector<scripted_pass> script = {
    {0, 0, 0, {}, true},  // a pass that ran no tick
    {0, 0, 1, {{10, 20, 1, 1}}, false},
    {1, -1, 0, {{319, 239, 3, 0}, {0, 0, 0, -1}, {160, 120, 4 | 2, 1}}, true},
    {0, 0, 0, {{5, 6, 0, 0}, {5, 7, 2, 0}}, true},
};

// A camera picture: dark noise under a candle, with pixels either side of
// the brightness the replay keeps (channel sums 559 and 560).
std::vector<unsigned char> candle_picture(int seed)
{
    std::vector<unsigned char> pic(CAMERA_BYTES);
    for (int i = 0; i < CAMERA_BYTES; i++)
        pic[i] = (unsigned char)((i * 37 + seed * 11) % 170);
    auto set = [&](int x, int y, int r, int g, int b) {
        unsigned char *px = &pic[((size_t)y * CAMERA_W + x) * 3];
        px[0] = (unsigned char)r;
        px[1] = (unsigned char)g;
        px[2] = (unsigned char)b;
    };
    for (int y = 40; y < 46; y++)
        for (int x = 70 + seed; x < 75 + seed; x++)
            set(x, y, 255, 250, 240);
    set(3, 2, 187, 187, 186);  // 560: kept
    set(4, 2, 187, 186, 186);  // 559: dropped
    return pic;
}

int channel_sum(const unsigned char *picture, int pixel)
{
    return picture[pixel * 3] + picture[pixel * 3 + 1] + picture[pixel * 3 + 2];
}

struct program_case {
    const char *what;
    int program;
    int mouse_driven;
};

TEST_F(Input, ARecordedGameReplaysToTheSameReads)
{
    scratch_folder dir;
    const program_case programs[] = {{"glowmites-mouse", REPLAY_MOUSE_PROGRAM, 1},
                                     {"glowmites-camera", REPLAY_CAMERA_PROGRAM, 0}};
    for (const program_case &p : programs) {
        SCOPED_TRACE(p.what);
        const bool camera = p.program == REPLAY_CAMERA_PROGRAM;
        mouse_driven = p.mouse_driven;

        // Live, recorded: what every tick read, and the pictures shown.
        use_live_input();
        replay_writer w;
        std::string error;
        ASSERT_TRUE(start_replay(&w, "game.glr", p.program, 1, 7u, {}, false, &error)) << error;
        record_input(&w);
        std::vector<std::vector<reads>> live_reads;
        std::vector<std::vector<unsigned char>> pictures;
        for (size_t i = 0; i < script.size(); i++) {
            const scripted_pass &pass = script[i];
            put_hands({0, 0, 0, 0, pass.a, pass.y, pass.s});
            ASSERT_TRUE(take_pass_input());
            ASSERT_EQ(pass_ticks((int)pass.ticks.size()), (int)pass.ticks.size());
            live_reads.emplace_back();
            for (const tick_hands &t : pass.ticks) {
                put_hands({t.mouse_x, t.mouse_y, t.mouse_b, t.q, pass.a, pass.y, pass.s});
                take_tick_input();
                live_reads.back().push_back(read_input());
            }
            pictures.push_back(pass.picture ? candle_picture((int)i) : std::vector<unsigned char>());
            if (camera) {
                const unsigned char *shown = pass.picture ? pictures.back().data() : nullptr;
                EXPECT_EQ(take_camera_input(shown), shown) << "live, the camera's own picture";
            }
            end_pass_input();
        }
        record_input(nullptr);
        ASSERT_TRUE(finish_replay(&w));

        replay rec;
        ASSERT_TRUE(open_replay("game.glr", &rec, &error)) << error;
        ASSERT_EQ(rec.passes, (long)script.size());

        // Replayed: Allegro says something else entirely, and is not read.
        put_hands({600, 400, 3, 1, 1, 1, 1});
        use_replay_input(&rec);
        long ticks = 0;
        for (size_t i = 0; i < script.size(); i++) {
            SCOPED_TRACE(testing::Message() << "pass " << i);
            ASSERT_TRUE(take_pass_input());
            EXPECT_EQ(replay_pass_number(), (long)i);
            ASSERT_EQ(pass_ticks(99), (int)script[i].ticks.size()) << "ticks are the recorded ones";
            for (const reads &want : live_reads[i]) {
                take_tick_input();
                EXPECT_EQ(read_input(), want);
                ticks++;
            }
            if (camera) {
                const unsigned char *replayed = take_camera_input(nullptr);
                ASSERT_EQ(replayed != nullptr, script[i].picture);
                for (int px = 0; replayed && px < CAMERA_W * CAMERA_H; px++) {
                    int sum = channel_sum(pictures[i].data(), px);
                    ASSERT_EQ(channel_sum(replayed, px), sum >= REPLAY_BRIGHT_SUM ? sum : 0) << "pixel " << px;
                }
            }
            end_pass_input();
        }
        EXPECT_FALSE(take_pass_input()) << "every recorded pass is played";
        EXPECT_EQ(replay_tick_number(), ticks);
    }
}

// A replay made in memory, played as a file is.
replay in_memory(const std::vector<replay_pass> &passes)
{
    replay rec;
    std::string error;
    EXPECT_TRUE(open_replay_bytes(replay_bytes(REPLAY_MOUSE_PROGRAM, 1, 7u, {}, passes), "memory", &rec, &error))
        << error;
    return rec;
}

TEST_F(Input, AReplayPlaysFromItsFirstPassToItsLast)
{
    std::vector<replay_pass> passes(2);
    passes[0].keys = REPLAY_KEY_S;
    passes[0].ticks.push_back(replay_tick{5, 6, 1, 1});
    const replay rec = in_memory(passes);
    const reads nothing = {0, 0, 0, false, false, false, false};
    const reads first_tick = {5, 6, 1, true, false, false, true};
    const reads tick_not_recorded = {0, 0, 0, false, false, false, true};

    put_hands({90, 80, 2, 1, 1, 1, 0});
    use_replay_input(&rec);
    EXPECT_EQ(current_input_source(), INPUT_REPLAY);
    EXPECT_EQ(replay_pass_number(), -1) << "nothing played yet";
    EXPECT_EQ(read_input(), nothing);

    // Started again half-way through: nothing of the first start is left.
    ASSERT_TRUE(take_pass_input());
    take_tick_input();
    use_replay_input(&rec);
    EXPECT_EQ(replay_pass_number(), -1);
    EXPECT_EQ(read_input(), nothing);

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "first play" : "played again");
        ASSERT_TRUE(take_pass_input());
        EXPECT_EQ(replay_pass_number(), 0);
        take_tick_input();
        EXPECT_EQ(read_input(), first_tick);
        take_tick_input();  // one more than the pass ran: reads nothing of the mouse
        EXPECT_EQ(read_input(), tick_not_recorded);
        EXPECT_TRUE(take_pass_input());
        EXPECT_EQ(pass_ticks(5), 0);
        EXPECT_FALSE(take_pass_input());
        EXPECT_FALSE(take_pass_input()) << "the end stays the end";
        use_replay_input(&rec);
    }

    // Nothing to play at all.
    const replay empty = in_memory({});
    use_replay_input(&empty);
    EXPECT_FALSE(take_pass_input());
    use_replay_input(nullptr);
    EXPECT_FALSE(take_pass_input());

    // Back to direct input: Allegro as it stands.
    reset_input();
    EXPECT_EQ(current_input_source(), INPUT_DIRECT);
    EXPECT_EQ(read_input(), (reads{180, 160, 2, true, true, true, false}));
}

}  // namespace
