// A system that cannot say where the running program is: the game's files
// are looked for everywhere else.
#include "platform/process.h"

std::string running_program_dir() { return std::string(); }
