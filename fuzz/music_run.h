// The music file as the game's audio layer meets it, shared by the OGG and
// MP3 targets: opened, played and closed through the FSOUND calls, then
// pulled through its decoder as a stream's feeder pulls it, looping.
#ifndef GLOWMITES_FUZZ_MUSIC_RUN_H
#define GLOWMITES_FUZZ_MUSIC_RUN_H

#include <cstddef>
#include <cstdint>

// Writes the input to the scratch file called name (its extension is the
// game's: the decoder goes by the file's first bytes, not by its name) and
// runs it; checks what the layer promises on the way.
void run_music_file(const char *name, const uint8_t *data, size_t size);

#endif
