// preview: pictures of the generated levels as the game lights them, to look
// at the world without playing.  Each level pair is loaded with the game's own
// load_hd and lit by render_hdr under a row of level lights across the whole
// level (creature light off); the lit level is written, over its colour and
// bump pictures, as "<level>_preview.bmp" in the output folder.
//
//   preview DATA_FOLDER OUTPUT_FOLDER [ROW [STRENGTH [SPACING]]]
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/light.h"
#include "levels/level_tables.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUTPUT_FOLDER [ROW [STRENGTH [SPACING]]]\n", argv[0]);
        return 2;
    }
    std::string data = argv[1], out = argv[2];
    int row = argc > 3 ? std::atoi(argv[3]) : 40;
    float strength = argc > 4 ? (float)std::atof(argv[4]) : 20.0f;
    int spacing = argc > 5 ? std::atoi(argv[5]) : 40;
    if (spacing < 20)
        spacing = 20;
    // The output folder is made when missing (its parent must exist).
    std::string why;
    if (!make_folder(out, 0755, &why)) {
        std::fprintf(stderr, "preview: %s\n", why.c_str());
        return 1;
    }
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    int failures = 0;
    // Every level picture once (level 6 shows level 3's again).
    std::vector<std::string> done;
    for (const level_content &level : level_contents) {
        std::string stem(level.colour_file, std::strlen(level.colour_file) - 6);  // without "_c.bmp"
        if (std::find(done.begin(), done.end(), stem) != done.end())
            continue;
        done.push_back(stem);
        std::string c = data + "/" + level.colour_file, b = data + "/" + level.bump_file;
        hd_image *image = load_hd(c.c_str(), b.c_str());
        BITMAP *colour = load_bmp(c.c_str(), nullptr), *bump = load_bmp(b.c_str(), nullptr);
        if (!image || !colour || !bump) {
            std::fprintf(stderr, "preview: cannot load %s / %s\n", c.c_str(), b.c_str());
            failures++;
            destroy_hd(image);
            continue;
        }
        // A row of steady lights (no flicker: phase step 0) and no creature
        // light; one flicker step turns base into intensity.
        reset_lights();
        int slot = 0;
        for (int x = spacing / 2; x < image->w && slot < LIGHT_SLOTS; x += spacing)
            set_light(slot++, x, row, 0.0f, 0.0f, strength, 0.0f);
        fparameter = 1.0f;
        lights_flicker_step();
        fintensity = 0.0f;
        mx = -10000;
        my = -10000;
        // The renderer lights 159 columns from scroll; four scrolls cover
        // the level but for its last column.
        for (int s : {0, 159, 318, (int)SCROLL_MAX}) {
            scroll = s;
            render_hdr(image);
        }
        BITMAP *sheet = create_bitmap_ex(24, image->w, image->h * 3);
        clear_to_color(sheet, makecol_depth(24, 0, 0, 0));
        blit(colour, sheet, 0, 0, 0, 0, image->w, image->h);
        blit(bump, sheet, 0, 0, 0, image->h, image->w, image->h);
        for (int y = 0; y < image->h; y++)
            for (int x = 0; x < image->w; x++) {
                int p = getpixel(image->overlay, x, y);
                int r = getr(p), g = getg(p), bl = getb(p);
                if (r == 255 && g == 0 && bl == 255)
                    r = bl = 0;  // open air (height 0) shows as black
                putpixel(sheet, x, 2 * image->h + y, makecol_depth(24, r, g, bl));
            }
        std::string name = out + "/" + stem + "_preview.bmp";
        if (save_bmp(name.c_str(), sheet, nullptr) != 0) {
            std::fprintf(stderr, "preview: cannot write %s\n", name.c_str());
            failures++;
        }
        destroy_bitmap(sheet);
        destroy_bitmap(colour);
        destroy_bitmap(bump);
        destroy_hd(image);
    }
    return failures ? 1 : 0;
}
