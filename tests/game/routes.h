// The golden routes: every route of the game (1 to 2, 2 to 3, 3 to 4, 4 to 6,
// 4 to 5, 6 to 4, 5 to 1) flown by the pilot and recorded as a replay, with
// the hash of every frame its replay shows and the frames of every 100th pass
// as pictures.  The files live in tests/game/golden and are renewed only by
// the renew_golden_routes program (see HACKING.md), never by a test.
#ifndef GLOWMITES_TESTS_GAME_ROUTES_H
#define GLOWMITES_TESTS_GAME_ROUTES_H

#include <string>
#include <vector>

struct golden_route {
    int from, to;
    unsigned seed;
};

extern const golden_route golden_routes[7];

enum { GOLDEN_EVERY = 100 };  // passes between two golden frames

// "route_1_2": the stem of a route's files.
std::string route_stem(const golden_route &r);

// The passes whose frames are kept as golden pictures: 0, 100, 200, ... and
// the last.
std::vector<long> golden_passes(long passes);

// Records the pilot flying r into a replay file, one tick per pass, until a
// second and a half after the level changed.  Needs headless Allegro and the
// data folder set.  "" on success, otherwise what went wrong.
std::string record_route(const golden_route &r, const std::string &file);

// The per-pass hash file: a comment line, then one 16-digit hex hash a line.
bool write_pass_hashes(const std::string &file, const std::string &comment,
                       const std::vector<unsigned long long> &hashes);
bool read_pass_hashes(const std::string &file, std::vector<unsigned long long> *hashes);

#endif
