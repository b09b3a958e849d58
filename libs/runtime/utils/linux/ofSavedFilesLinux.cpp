#include "ofSavedFiles.h"

// Written files are where the person asked for them already.
void of::priv::offerSavedFile(const std::string&) {}
void of::priv::offerSavedFolder(const std::string&) {}
