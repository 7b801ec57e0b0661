#pragma once

// The window's command line, read by the command-line tool's own code: loamgraft [PROJECT
// [HEIGHTMAP]] with the options loamgraft-cli inject takes for a height field, so that the
// window opens a map with them set and its Save writes what inject writes with them. And the
// way back: the inject command line that writes what the window would.

#include "HeightFieldInput.h"

#include <string>
#include <vector>

namespace loamgraft::cli {

struct WindowCommandLine {
    std::vector<std::string> files;  // the project, then the height map; either may be missing
    HeightFieldOptions heightField;
    // What was not understood, a line "loamgraft: ..." each; empty when all was.
    std::string complaints;
};

// The arguments after the program's name, once the window system has taken its own. After
// "--" every argument is a file name.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments);

// The options of the window's command line, for its usage text: their names, with a pointer to
// inject's --help for what each does.
std::string WindowOptionsHelp();

// The loamgraft-cli inject command line that writes `heightMap` into `project` with `options`
// as the window writes it, for a person to copy: the options that differ from the defaults, in
// the order --help lists them, and names quoted where a shell would split them.
std::string InjectCommandLine(const std::string& project, const std::string& heightMap, const std::string& output,
                              const HeightFieldOptions& options, bool perimeter);

}  // namespace loamgraft::cli
