/*
 * Decodes PNG files to 8-bit RGB through libpng's simplified API and keeps a temporary folder for
 * a test's files. A failed read leaves ok false and libpng's message in error.
 */
#include "ofTestPng.h"

#include <png.h>

#include <boost/filesystem.hpp>

ofTestPng ofReadTestPng(const std::string& path) {
    ofTestPng result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        result.error = image.message;
        return result;
    }
    // Set before sizing the buffer, which depends on it: 4 by 2 pixels need 4 * 2 * 3 = 24 bytes.
    image.format = PNG_FORMAT_RGB;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
        result.error = image.message;
        return result;
    }
    result.ok = true;
    return result;
}

ofTestFolder::ofTestFolder() {
    const auto made =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("of-test-%%%%-%%%%");
    boost::filesystem::create_directories(made);
    folder = made.string();
}

ofTestFolder::~ofTestFolder() {
    // With an error_code, a failed removal cannot throw out of the destructor.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(folder, ignored);
}
