#pragma once

// The browser build has no Boost: std::filesystem over Emscripten's virtual file
// system does the same work under the names the desktop sources use.

#include <filesystem>
#include <system_error>

namespace boost {
namespace filesystem {

using std::filesystem::path;
using std::filesystem::current_path;
using std::filesystem::create_directories;
using std::filesystem::exists;
using std::filesystem::is_directory;

// Boost takes the base as a second argument; std resolves against the current directory.
inline path absolute(const path& p, const path& base) {
    return p.is_absolute() ? p : base / p;
}
inline path canonical(const path& p, const path& base) {
    return std::filesystem::canonical(absolute(p, base));
}

} // namespace filesystem

namespace system {
using error_code = std::error_code;
namespace errc {
constexpr std::errc not_a_directory = std::errc::not_a_directory;
inline error_code make_error_code(std::errc e) {
    return std::make_error_code(e);
}
} // namespace errc
} // namespace system
} // namespace boost
