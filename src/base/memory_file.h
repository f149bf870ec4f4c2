// A read-only Allegro file over bytes in memory: what the game has read
// itself, through its own file calls (which take any path the system does),
// handed to one of Allegro's loaders (load_bmp_pf, load_wav_pf).
#ifndef GLOWMITES_BASE_MEMORY_FILE_H
#define GLOWMITES_BASE_MEMORY_FILE_H

#include <allegro.h>

struct memory_file {
    const unsigned char *data;
    long size, at;
};

// An Allegro file reading m from m->at (m must outlive it); null without
// memory.  pack_fclose releases it, not the bytes.
PACKFILE *open_memory_file(memory_file *m);

#endif
