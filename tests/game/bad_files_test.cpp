// Every file the game reads, damaged every way a disk, a download or a
// careless edit can damage it: gone, cut in half, overwritten with noise, a
// file of another kind under its name, a picture too large, of another size,
// paletted or compressed.  With each, the game starts as start-up starts it,
// plays every level for a few passes, and must neither crash nor stop: a
// file it cannot use is named on standard error, a file it can use plays.
// The table of outcomes is printed for the record.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "state/state.h"
#include "base/game_files.h"
#include "base/random.h"
#include "record/input.h"
#include "levels/catalogue.h"
#include "game/pass.h"
#include "game/resources.h"
#include "support/bmp_writer.h"
#include "support/console.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace {

enum file_kind { PICTURE, FONT, MUSIC, SOUND };

file_kind kind_of(const std::string &name)
{
    if (name == GAME_FONT_FILE)
        return FONT;
    if (name == GAME_GLASS_FILE)
        return SOUND;
    const std::string ext = name.substr(name.size() - 4);
    return ext == ".bmp" ? PICTURE : MUSIC;
}

// The game's files, as the generator lists them.
std::vector<std::string> game_files()
{
    std::vector<std::string> names;
    FILE *f = std::fopen(GLOW_ASSET_LIST, "r");
    char line[256];
    while (f && std::fgets(line, sizeof line, f)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    if (f)
        std::fclose(f);
    return names;
}

// The same picture with 256 colours: three bits of red and green, two of blue.
std::string paletted(const std::string &file)
{
    BITMAP *b = load_bmp(file.c_str(), nullptr);
    if (!b)
        return std::string();
    bmp_picture p;
    p.w = b->w;
    p.h = b->h;
    for (int i = 0; i < 256; i++)
        p.palette.push_back({(i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3});
    p.index = [b](int x, int y) {
        int c = getpixel(b, x, y);
        return (getr(c) >> 5) << 5 | (getg(c) >> 5) << 2 | getb(c) >> 6;
    };
    std::string bytes = plain_bmp_bytes(p, 8);
    destroy_bitmap(b);
    return bytes;
}

bmp_picture plain_picture(int w, int h)
{
    bmp_picture p;
    p.w = w;
    p.h = h;
    p.colour = [](int x, int y, int *r, int *g, int *b, int *a) {
        *r = x * 37 & 255;
        *g = y * 91 & 255;
        *b = 128;
        *a = 255;
    };
    return p;
}

// One damage: the bytes written in place of the file (false: the file is
// removed), whether it applies to a kind of file, and whether the game must
// then name the file (true) or may as well use it (false).
struct damage {
    const char *name;
    std::function<bool(const std::string &path, std::string *bytes)> make;
    std::function<bool(file_kind)> applies;
    std::function<bool(file_kind)> must_name;
};

std::string noise(size_t size, unsigned seed)
{
    std::string b(size, '\0');
    for (char &c : b) {
        seed = seed * 1103515245u + 12345u;
        c = (char)(seed >> 16);
    }
    return b;
}

const std::vector<damage> &damages()
{
    auto any = [](file_kind) { return true; };
    auto pictures = [](file_kind k) { return k == PICTURE || k == FONT; };
    auto always = [](file_kind) { return true; };
    // A cut music file opens, and is found short only when it plays (the
    // music decoder's own tests hear that); noise can hold what the MP3
    // decoder takes for frames.
    auto unless_music = [](file_kind k) { return k != MUSIC; };
    static const std::vector<damage> table = {
        {"missing", [](const std::string &, std::string *) { return false; }, any, always},
        {"cut in half",
         [](const std::string &path, std::string *b) {
             *b = read_bytes(path);
             b->resize(b->size() / 2);
             return true;
         },
         any, unless_music},
        {"noise",
         [](const std::string &path, std::string *b) {
             *b = noise(read_bytes(path).size(), 7);
             return true;
         },
         any, unless_music},
        {"another kind",
         [](const std::string &path, std::string *b) {
             const bool picture = path.size() > 4 && path.substr(path.size() - 4) == ".bmp";
             *b = read_bytes(game_file(picture ? GAME_GLASS_FILE : GAME_FILES_MARK));
             return true;
         },
         any, always},
        {"too large (4000x4000)",
         [](const std::string &, std::string *b) {
             bmp_picture p = plain_picture(4000, 4000);
             p.colour = nullptr;
             p.palette = {{0, 0, 0}, {255, 255, 255}};
             p.index = [](int x, int y) { return (x ^ y) & 1; };
             *b = plain_bmp_bytes(p, 1);
             return true;
         },
         pictures, always},
        {"another size (7x3)",
         [](const std::string &, std::string *b) {
             *b = plain_bmp_bytes(plain_picture(7, 3), 0);
             return true;
         },
         pictures, [](file_kind) { return false; }},
        {"paletted",
         [](const std::string &path, std::string *b) {
             *b = paletted(path);
             return true;
         },
         pictures, [](file_kind) { return false; }},
        {"run-length compressed",
         [](const std::string &path, std::string *b) {
             *b = paletted(path);
             set32(b, 30, BMP_RLE8);
             return true;
         },
         pictures, always},
    };
    return table;
}

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        mouse_driven = 1;
        start_headless_allegro();
        folder = new_scratch_subfolder("bad_files");
        for (const std::string &name : game_files())
            ASSERT_EQ(0, write_bytes(folder + "/" + name, read_bytes(std::string(GLOW_DATA_DIR) + "/" + name)))
                << name;
        set_data_folder(folder.c_str());
    }
    void TearDown() override { set_data_folder(nullptr); }
    std::string folder;
};

// The game as start-up makes it, then every level for a few passes with the
// pointer moving; what the game said on standard error.
std::string play_every_level()
{
    std::string err;
    console_of([] {
        if (make_headless_game()) {
            // Start-up's own load of the burst sound, said when it fails.
            glass = load_wav(game_file(GAME_GLASS_FILE).c_str());
            if (!glass)
                std::fprintf(stderr, "cannot load the sound %s\n", game_file(GAME_GLASS_FILE).c_str());
            seed_game_random(3);
            for (int number = 1; number <= 6; number++) {
                current_level = number;
                beginlevel(number, 0);
                for (int pass = 0; pass < 4; pass++) {
                    mouse_x = 100 + 40 * pass;
                    mouse_y = 200 + 10 * pass;
                    mouse_b = pass & 1;
                    tim = 2;
                    take_pass_input();
                    compose_pass();
                    end_pass_input();
                }
            }
            release_game_resources();
        }
    }, &err);
    return err;
}

TEST_F(BadFiles, EveryDamagedFileIsNamedOrUsedAndTheGamePlaysOn)
{
    std::vector<std::string> names = game_files();
    ASSERT_GT(names.size(), 40u) << GLOW_ASSET_LIST;
    std::string table;
    int cases = 0;
    for (const std::string &name : names) {
        const std::string path = folder + "/" + name;
        const std::string good = read_bytes(path);
        const file_kind kind = kind_of(name);
        for (const damage &d : damages()) {
            if (!d.applies(kind))
                continue;
            std::string bytes;
            if (d.make(path, &bytes)) {
                ASSERT_EQ(0, write_bytes(path, bytes)) << name;
            } else {
                std::remove(path.c_str());
            }
            std::string err = play_every_level();
            const bool named = err.find(name) != std::string::npos;
            if (d.must_name(kind)) {
                EXPECT_TRUE(named) << name << ", " << d.name << ": not named in\n" << err;
            }
            char row[160];
            std::snprintf(row, sizeof row, "  %-20s %-24s %s\n", name.c_str(), d.name, named ? "named" : "used");
            table += row;
            cases++;
            ASSERT_EQ(0, write_bytes(path, good)) << name;
        }
    }
    std::printf("%d damaged files, the game played on with each:\n%s", cases, table.c_str());
}

}  // namespace
