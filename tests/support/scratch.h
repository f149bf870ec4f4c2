// Scratch folders for the files a test or benchmark writes, so that nothing
// lands in the folder it was started from and nothing is left behind.
#ifndef GLOWMITES_TESTS_SUPPORT_SCRATCH_H
#define GLOWMITES_TESTS_SUPPORT_SCRATCH_H

#include <string>

// A fresh folder under the temporary directory, entered for the lifetime of
// the object: the working folder goes back and the folder is removed with
// its files at the end.
class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder &) = delete;
    scratch_folder &operator=(const scratch_folder &) = delete;
    const std::string &path() const { return dir_; }

private:
    std::string dir_;
    std::string old_;
};

// One scratch folder for the whole program, entered on the first call and
// removed when the program exits.
void enter_scratch_folder();

// A fresh folder inside the program's scratch folder (entered if it was not
// yet), named from prefix; its absolute path.
std::string new_scratch_subfolder(const char *prefix);

#endif
