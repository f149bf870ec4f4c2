// The few POSIX calls the tests' support code makes that Windows' C runtime
// lacks, for the Windows build of the unit tests (included into every test
// source there, never into the game).
#ifndef GLOWMITES_TESTS_WINDOWS_POSIX_COMPAT_H
#define GLOWMITES_TESTS_WINDOWS_POSIX_COMPAT_H

#ifdef __cplusplus
extern "C" {
#endif

// Makes a fresh folder named from templ, whose last six characters are
// "XXXXXX" and are replaced; templ on success, null (errno set) otherwise.
char *mkdtemp(char *templ);

#ifdef __cplusplus
}
#endif

#endif
