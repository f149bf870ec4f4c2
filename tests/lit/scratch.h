// A private scratch folder for the fixture files a test or benchmark program
// writes, so that nothing lands in the folder it was started from.
#ifndef GLOWMITES_TESTS_LIT_SCRATCH_H
#define GLOWMITES_TESTS_LIT_SCRATCH_H

// Makes a fresh folder under the temporary directory and changes into it,
// once per process; it is removed with its files when the process exits.
void enter_scratch_folder();

#endif
