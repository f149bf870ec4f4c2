// The generator writes the same bytes on every run: two runs into two fresh
// folders give identical files, and the same files the build put into the
// data folder; the same holds for the desktop icons in their own folder.
#include "world.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scratch.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>


namespace {

std::set<std::string> files_in(const std::string &dir)
{
    std::set<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n[0] != '.')
                out.insert(n);
        }
        closedir(d);
    }
    return out;
}

std::string bytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct generated {
    std::string data, icons;
};

// Each run writes into folders of its own in the program's scratch folder.
generated run_generator()
{
    static int runs = 0;
    enter_scratch_folder();
    char here[4096];
    std::string base = std::string(getcwd(here, sizeof here) ? here : ".") + "/run" + std::to_string(runs++);
    generated g{base + "_data", base + "_icons"};
    mkdir(g.data.c_str(), 0755);
    mkdir(g.icons.c_str(), 0755);
    std::string cmd = std::string("\"") + MAKE_ASSETS + "\" " + g.data + " " + g.icons;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return g;
}

// Both folders hold the same files, byte for byte, and the build's folder has
// the same bytes under every one of those names.
void expect_same_files(const std::string &a, const std::string &b, const std::string &build, size_t at_least)
{
    std::set<std::string> fa = files_in(a), fb = files_in(b);
    EXPECT_EQ(fa, fb);
    EXPECT_GE(fa.size(), at_least);
    for (const std::string &f : fa) {
        std::string ba = bytes(a + "/" + f);
        EXPECT_FALSE(ba.empty()) << f;
        EXPECT_TRUE(ba == bytes(b + "/" + f)) << f << " differs between two runs";
        EXPECT_TRUE(ba == bytes(build + "/" + f)) << f << " differs from the build's copy";
    }
}

void remove_dir(const std::string &dir)
{
    for (const std::string &f : files_in(dir))
        unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
}

}  // namespace

TEST(Reproducible, TwoRunsWriteIdenticalFiles)
{
    generated a = run_generator(), b = run_generator();
    {
        SCOPED_TRACE("game files");
        expect_same_files(a.data, b.data, GLOW_DATA_DIR, 44);
    }
    {
        SCOPED_TRACE("icons");
        expect_same_files(a.icons, b.icons, GLOW_ICON_DIR, 16);  // 6 sizes, a window icon, an .ico; 2 programs
    }
    for (const generated &g : {a, b}) {
        remove_dir(g.data);
        remove_dir(g.icons);
    }
}
