#pragma once
// Where the game's content is when the command line does not say (--content DIR): the working folder's
// content/ when it holds a project, else the first content/ with a project beside the executable or in a
// folder above it, so build/bin/fps finds the repository's content from any working folder.

#include <filesystem>

namespace runner {

/// The content folder to use; "content" (relative) when none is found, so the error names what was tried.
std::filesystem::path FindContentFolder();

} // namespace runner
