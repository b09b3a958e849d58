#pragma once

// The live host (the program scripts/live-sketch runs): it runs a sketch whose own code is a
// library, rebuilds that library when a source is saved and swaps the new build in between two
// frames. A supervising process starts the window's process again, with the last good build,
// when new code crashes.
//
// Arguments:
//   --module FILE   the sketch's library as the build leaves it
//   --target NAME   the library's build target
//   --build DIR     the build folder (cmake --build DIR --target NAME rebuilds it)
//   --cmake PATH    the cmake program
//   --watch DIR     a folder whose files are the sketch's sources (recursive; repeatable)
//   --watch-file F  one more file that is a source (the sketch's CMakeLists.txt; repeatable)

namespace of {
namespace priv {

int runLiveHost(int argc, char** argv);

} // namespace priv
} // namespace of
