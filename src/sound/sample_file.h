// Sound samples read from their files: a WAV file read through the game's
// own file calls (any path the system takes) and handed to Allegro from
// memory.
#ifndef GLOWMITES_SOUND_SAMPLE_FILE_H
#define GLOWMITES_SOUND_SAMPLE_FILE_H

#include <string>

struct SAMPLE;

// The sample of the WAV file path; null, and *why when it cannot be read
// (*why stays as it is when Allegro refuses it).
SAMPLE *load_sample_file(const char *path, std::string *why);

#endif
