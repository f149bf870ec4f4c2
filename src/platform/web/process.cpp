// The process in the browser build: where the running program is (run by
// node, the folder of its .js file, so that the game's files are found
// beside it as beside a desktop program; in a page nowhere: the page gives
// the data folder), and the permissions mask new files get.
#include "platform/process.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>

// Emscripten starts a program with the mask 0777, where a desktop's is 022:
// a file whose mode the game takes from the mask (a recording, made as a
// temporary file first) would get no permission at all, even for its owner,
// in the page's file system and on the disk node writes to.  The desktop's
// mask is set before main.
static const struct usual_file_mask {
    usual_file_mask() { umask(022); }
} file_mask;

// clang-format off
EM_JS(char *, web_program_folder, (), {
    if (typeof process === 'undefined' || !process.argv || process.argv.length < 2)
        return 0;
    var path = require('path').dirname(require('path').resolve(process.argv[1]));
    var n = lengthBytesUTF8(path) + 1;
    var text = _malloc(n);
    stringToUTF8(path, text, n);
    return text;
});
// clang-format on

std::string running_program_dir()
{
    char *folder = web_program_folder();
    if (!folder)
        return std::string();
    std::string p(folder);
    std::free(folder);
    return p;
}
