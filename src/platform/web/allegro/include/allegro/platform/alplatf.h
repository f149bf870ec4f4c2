/* Allegro 4.4 in the browser (WebAssembly, built with Emscripten): which
 * platform Allegro's headers describe.  The portable core is Unix's (its
 * file calls, its configuration header), with our own drivers of
 * src/platform/web/allegro instead of Unix's threads, X11 and sound
 * servers, and its C blitters, as Debian's amd64 build uses. */
#define ALLEGRO_UNIX

/* Always defined: no assembler, the C drawing code. */
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C

/* The drivers of src/platform/web/allegro. */
#define ALLEGRO_WEB
