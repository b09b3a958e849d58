#pragma once

// JSON values (nlohmann::json) and their files. Paths are relative to the data folder.

#include <string>

#include <nlohmann/json.hpp>

using ofJson = nlohmann::json;

// The file's value; null, with one error entry naming the file and, for bad JSON, the byte
// where reading stopped, when it is missing or not JSON.
ofJson ofLoadJson(const std::string& path);
// The same, answering whether the file was read (a file may hold a plain null).
bool ofLoadJson(const std::string& path, ofJson& out);

// Written whole or not at all on the calling thread: a failed save leaves the old file as it
// was. Compact, or indented by four spaces. False, with an error entry, on failure.
bool ofSaveJson(const std::string& path, const ofJson& json);
bool ofSavePrettyJson(const std::string& path, const ofJson& json);
