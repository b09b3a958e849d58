#pragma once

// Reads a PNG file back for tests, through the same library that writes them.

#include <string>
#include <vector>

struct ofTestPng {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // rows from the top
};

ofTestPng ofReadTestPng(const std::string& path);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class ofTestFolder {
public:
    ofTestFolder();
    ~ofTestFolder();
    ofTestFolder(const ofTestFolder&) = delete;
    ofTestFolder& operator=(const ofTestFolder&) = delete;
    const std::string& path() const { return folder; }
    std::string operator/(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};
