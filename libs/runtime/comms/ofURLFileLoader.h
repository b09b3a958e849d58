#pragma once

// Loading URLs over HTTP and HTTPS (libcurl): blocking, or on workers with the response
// handed to the sketch's thread through ofURLResponseEvent() before its update. Redirects
// are followed (at most 10), TLS checks certificates against the system's, and a response
// larger than the size limit is refused. Only http and https URLs are loaded.

#include <cstddef>
#include <map>
#include <string>

#include "ofEvent.h"
#include "ofFileUtils.h"

class ofHttpRequest {
public:
    std::string url;
    // The sketch's own name for the request, handed back with its response.
    std::string name;
    // 0 for a blocking load; each asynchronous one gets its own, counting from 1.
    int id = 0;
    // Where a save writes the body; empty for a load into memory.
    std::string saveTo;
};

class ofHttpResponse {
public:
    ofHttpRequest request;
    // The final response's status (after redirects); 0 when none came.
    int status = 0;
    // Empty for a 2xx or 3xx response; otherwise the status and its reason ("404 Not Found"), or
    // why no response came ("Could not resolve host: example.invalid", "timed out after 30 s").
    std::string error;
    // The body; empty for a save, whose body went to the file.
    ofBuffer data;
    // The final response's headers, names lower-cased; a repeated name's values are joined by ", ".
    std::map<std::string, std::string> headers;

    bool ok() const { return status >= 200 && status < 300 && error.empty(); }
};

// Blocks until the response came or the timeout passed. A failure is also an error entry
// naming the URL and the reason.
ofHttpResponse ofLoadURL(const std::string& url);
// Writes the body to `path` (relative paths are in the data folder) through the file writer:
// the file is whole or not there, and an error status writes nothing.
ofHttpResponse ofSaveURLTo(const std::string& url, const std::string& path);

// The same on a worker; the response comes through ofURLResponseEvent() on the sketch's
// thread before its next update. Returns the request's id.
int ofLoadURLAsync(const std::string& url, const std::string& name = "");
int ofSaveURLAsync(const std::string& url, const std::string& path);
// A request not yet answered is cancelled and its response never delivered.
void ofRemoveURLRequest(int id);
void ofRemoveAllURLRequests();
// Cancels everything and stops the workers; the next asynchronous request starts them again.
void ofStopURLLoader();
ofEvent<ofHttpResponse>& ofURLResponseEvent();

// For the requests made after the call: the whole transfer's time limit (default 30 s) and
// the largest body accepted (default 512 MiB).
void ofSetURLTimeout(double seconds);
void ofSetURLSizeLimit(std::size_t bytes);

namespace of {
namespace priv {
// Fires ofURLResponseEvent() for every finished asynchronous request; the frame loop calls it
// on the sketch's thread before each update.
void deliverURLResponses();
} // namespace priv
} // namespace of
