/* Allegro's Unix configuration for the browser (what Allegro's CMake would
 * have found on a Unix system): Emscripten's C library has these headers
 * and calls.  No threads (ALLEGRO_HAVE_LIBPTHREAD stays undefined: Allegro
 * is then single-threaded, and its timers run from the main thread's
 * waits), no X11, no sound server, no modules, no magic main (a C++ main
 * of the game's own, as on Debian). */
#define ALLEGRO_COLOR8
#define ALLEGRO_COLOR16
#define ALLEGRO_COLOR24
#define ALLEGRO_COLOR32

#define ALLEGRO_HAVE_DIRENT_H
#define ALLEGRO_HAVE_INTTYPES_H
#define ALLEGRO_HAVE_STDINT_H
#define ALLEGRO_HAVE_SYS_STAT_H
#define ALLEGRO_HAVE_SYS_TIME_H
#define ALLEGRO_HAVE_SYS_UTSNAME_H

#define ALLEGRO_HAVE_MEMCMP
#define ALLEGRO_HAVE_MKSTEMP
#define ALLEGRO_HAVE_SYSCONF

#define ALLEGRO_LITTLE_ENDIAN
#define ALLEGRO_NO_ASM

#define RETSIGTYPE void
