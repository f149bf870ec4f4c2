// fuzz_music_ogg: the levels' OGG Vorbis music.  Owns the Vorbis side of the
// audio layer (src/sound: FSOUND_Stream_Open to FSOUND_Stream_Close, the
// decoder's opening probe, its pulls, its loop back to the first sample).
//
// Input: an OGG file.  Every page whose header and body lie inside the input
// gets its checksum recomputed before the file is written, so that a changed
// byte reaches the Vorbis decoder instead of making libogg drop the page
// (a page that is really damaged is still met: a cut one, a lost one).
#include "common.h"
#include "music_run.h"

#include <vector>

// Ogg's page checksum: CRC-32 with polynomial 0x04c11db7, not reflected,
// starting from 0, over the page with its checksum field zero.
static uint32_t ogg_crc(const uint8_t *p, size_t n)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; k++)
                r = r & 0x80000000u ? (r << 1) ^ 0x04c11db7u : r << 1;
            table[i] = r;
        }
        made = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < n; i++)
        crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 255];
    return crc;
}

// A page: "OggS", 22 bytes of header fields with the checksum at 22..25, the
// segment count at 26, the segment table, then the body.
static void repair_page_checksums(std::vector<uint8_t> &b)
{
    size_t at = 0;
    while (at + 27 <= b.size()) {
        if (b[at] != 'O' || b[at + 1] != 'g' || b[at + 2] != 'g' || b[at + 3] != 'S') {
            at++;
            continue;
        }
        size_t segments = b[at + 26], body = 0;
        if (at + 27 + segments > b.size()) {
            at++;
            continue;
        }
        for (size_t i = 0; i < segments; i++)
            body += b[at + 27 + i];
        size_t end = at + 27 + segments + body;
        if (end > b.size()) {
            at++;
            continue;
        }
        for (int i = 22; i < 26; i++)
            b[at + i] = 0;
        uint32_t crc = ogg_crc(b.data() + at, end - at);
        for (int i = 0; i < 4; i++)
            b[at + 22 + i] = (uint8_t)(crc >> (8 * i));
        at = end;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    repair_page_checksums(file);
    run_music_file("music.ogg", file.data(), file.size());
    return 0;
}
