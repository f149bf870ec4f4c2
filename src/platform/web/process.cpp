// Where the running program is, in the browser build: run by node, the
// folder of its .js file (the game's files are found beside it as beside a
// desktop program); in a page, nowhere (the page gives the data folder).
#include "platform/process.h"

#include <emscripten.h>

#include <cstdlib>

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
