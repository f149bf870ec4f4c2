// The generator writes the same bytes on every run: two runs into two fresh
// folders give identical files, and the same files the build put into the
// data folder.
#include "world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

int mouse_driven = 1;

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

std::string run_generator()
{
    char tmpl[] = "/tmp/glow_assets_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cmd = std::string("\"") + MAKE_ASSETS + "\" " + dir;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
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
    std::string a = run_generator(), b = run_generator();
    std::set<std::string> fa = files_in(a), fb = files_in(b);
    EXPECT_EQ(fa, fb);
    EXPECT_GE(fa.size(), 44u);
    for (const std::string &f : fa) {
        std::string ba = bytes(a + "/" + f);
        EXPECT_FALSE(ba.empty()) << f;
        EXPECT_TRUE(ba == bytes(b + "/" + f)) << f << " differs between two runs";
        EXPECT_TRUE(ba == bytes(data_path(f))) << f << " differs from the build's copy";
    }
    remove_dir(a);
    remove_dir(b);
}
