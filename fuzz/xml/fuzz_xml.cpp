// ofXml::parse on arbitrary bytes: whatever it accepts must walk, answer XPath and print, and
// what it prints must parse again to the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "ofXml.h"

namespace {
// Children to a bounded depth, reading every attribute and value.
std::size_t walk(const ofXml& element, int depth) {
    std::size_t seen = element.getValue().size() + element.getName().size();
    for (const ofXml::Attribute& a : element.getAttributes()) seen += a.getValue().size() + a.getIntValue();
    if (depth > 0) {
        for (const ofXml& child : element.getChildren()) seen += walk(child, depth - 1);
    }
    return seen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    ofXml xml;
    if (!xml.parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    std::size_t seen = walk(xml, 64);
    seen += xml.find("//*[@id]").size() + xml.find("/*/*").size();
    const ofXml first = xml.findFirst("//*");
    if (first) {
        ofXml copy;
        copy.appendChild(first);
        seen += copy.toString().size();
    }
    const std::string text = xml.toString();
    ofXml again;
    if (!again.parse(text) || again.toString() != text) __builtin_trap();
    return seen == static_cast<std::size_t>(-1) ? 1 : 0;
}
