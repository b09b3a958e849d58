// ofXml::parse on arbitrary bytes: whatever it accepts must walk, answer XPath and print, what
// it prints must parse again, and printing must be stable from then on (the first round may
// change the text: a carriage return in a value reads back as a line feed, XML's line-end rule).

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "ofXml.h"

namespace {
// Children to a bounded depth, reading every attribute and value.
std::size_t walk(const ofXml& element, int depth) {
    std::size_t seen = element.getValue().size() + element.getName().size();
    for (const ofXml::Attribute& a : element.getAttributes())
        seen += a.getValue().size() + a.getIntValue();
    if (depth > 0) {
        for (const ofXml& child : element.getChildren())
            seen += walk(child, depth - 1);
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
    ofXml once;
    if (!once.parse(xml.toString())) __builtin_trap();
    const std::string text = once.toString();
    ofXml again;
    if (!again.parse(text) || again.toString() != text) __builtin_trap();
    return seen == static_cast<std::size_t>(-1) ? 1 : 0;
}
