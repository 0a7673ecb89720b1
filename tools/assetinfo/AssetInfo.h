// The assetinfo tool: loads tile maps (.tmx), tile sets (.tsx), property lists and sprite-sheet
// frame lists through the engine's own readers and prints a summary, so a level designer sees what
// the game will see. A file the readers reject is reported with their message.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace assetinfo {

// Runs the tool on its arguments (without the program name): "[--root DIR] FILE...".
// Returns 0 when every file loaded, 1 when one did not, 2 on a usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Describes one file; returns false (with the reader's message in `error`) when it does not load.
// Maps and tile sets resolve their references below `rootDir`; "" picks the working folder when
// the file lies inside it, else the file's own folder.
bool describe(const std::string& path, const std::string& rootDir, std::ostream& out, std::string& error);

} // namespace assetinfo
