// A WAV file read whole and loaded by Allegro from memory.
#include "sound/sample_file.h"

#include <allegro.h>

#include <vector>

#include "base/memory_file.h"
#include "platform/whole_file.h"

SAMPLE *load_sample_file(const char *path, std::string *why)
{
    std::vector<unsigned char> bytes;
    if (read_whole_file(path, (size_t)-1, &bytes, why) != 0)
        return nullptr;
    memory_file m = {bytes.data(), (long)bytes.size(), 0};
    PACKFILE *pf = open_memory_file(&m);
    if (!pf)
        return nullptr;
    SAMPLE *sample = load_wav_pf(pf);
    pack_fclose(pf);
    return sample;
}
