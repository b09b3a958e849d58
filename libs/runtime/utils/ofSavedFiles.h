#pragma once

// Handing saved files to the person running the sketch. On the desktop they are on disk
// already and these do nothing; in the browser the file system is the page's own, so a
// saved image is offered as a download and a recorded folder of frames as one zip.

#include <string>

namespace of {
namespace priv {

// A file written in full.
void offerSavedFile(const std::string& path);
// A folder whose recording has ended: every regular file in it, as `<folder name>.zip`.
void offerSavedFolder(const std::string& folder);

} // namespace priv
} // namespace of
