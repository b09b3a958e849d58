// XML in the browser: the build has no pugixml, so documents cannot be read or written. Loading
// and parsing log once and fail; every handle is empty, and answers as an empty handle does.
#include "ofXml.h"

#include "ofLog.h"

namespace {

const char* const moduleName = "ofXml";

// The flag is shared by all operations, so only the first one called is named: after load() has
// logged, a later find() fails silently.
void unavailable(const char* operation) {
    static bool told = false;
    if (!told) {
        told = true;
        ofLogError(moduleName) << operation << ": XML is not available in the browser build";
    }
}

} // namespace

std::string ofXml::Attribute::getName() const {
    return "";
}
std::string ofXml::Attribute::getValue() const {
    return "";
}
int ofXml::Attribute::getIntValue() const {
    return 0;
}
float ofXml::Attribute::getFloatValue() const {
    return 0;
}
double ofXml::Attribute::getDoubleValue() const {
    return 0;
}
bool ofXml::Attribute::getBoolValue() const {
    return false;
}

// Both members stay null, so even a newly made handle is empty and tests false, where the pugixml
// build starts with a document that can take a root.
ofXml::ofXml() = default;

bool ofXml::load(const std::string&) {
    unavailable("load()");
    return false;
}
// Fails before any file is touched, so whatever stands at the path stays as it is.
bool ofXml::save(const std::string&) const {
    unavailable("save()");
    return false;
}
bool ofXml::parse(const std::string&) {
    unavailable("parse()");
    return false;
}
// load() and parse() fail by themselves and do not come through here; it logs nothing.
bool ofXml::parseInto(const std::string&, const std::string&) {
    return false;
}
std::string ofXml::toString(const std::string&) const {
    return "";
}
std::string ofXml::getName() const {
    return "";
}
// Fails without a log entry, as do the other edits that need an existing element, such as
// setText() and removeChild().
bool ofXml::setName(const std::string&) {
    return false;
}
ofXml ofXml::getChild(const std::string&) const {
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::getFirstChild() const {
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::getLastChild() const {
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::getNextSibling() const {
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::getPreviousSibling() const {
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::getParent() const {
    return ofXml(nullptr, nullptr);
}
// An empty list lets a loop over the children run zero times.
std::vector<ofXml> ofXml::getChildren() const {
    return {};
}
std::vector<ofXml> ofXml::getChildren(const std::string&) const {
    return {};
}
// With no document to build in, the result is empty, so a chain of calls on it goes on giving
// empty values.
ofXml ofXml::appendChild(const std::string&) {
    unavailable("appendChild()");
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::appendChild(const ofXml&) {
    unavailable("appendChild()");
    return ofXml(nullptr, nullptr);
}
ofXml ofXml::prependChild(const std::string&) {
    unavailable("prependChild()");
    return ofXml(nullptr, nullptr);
}
bool ofXml::removeChild(const std::string&) {
    return false;
}
bool ofXml::removeChild(const ofXml&) {
    return false;
}
ofXml::Attribute ofXml::getAttribute(const std::string&) const {
    return Attribute();
}
std::vector<ofXml::Attribute> ofXml::getAttributes() const {
    return {};
}
// Each setAttribute() overload in the header ends here, so the value is converted to text and then
// dropped.
ofXml::Attribute ofXml::setAttributeText(const std::string&, const std::string&) {
    return Attribute();
}
bool ofXml::removeAttribute(const std::string&) {
    return false;
}
std::string ofXml::getValue() const {
    return "";
}
int ofXml::getIntValue() const {
    return 0;
}
float ofXml::getFloatValue() const {
    return 0;
}
double ofXml::getDoubleValue() const {
    return 0;
}
bool ofXml::getBoolValue() const {
    return false;
}
// The set() overloads come here and return this false, which is how a caller learns that the text
// was not stored.
bool ofXml::setText(const std::string&) {
    return false;
}
std::vector<ofXml> ofXml::find(const std::string&) const {
    unavailable("find()");
    return {};
}
// Logs under the name find(), as findFirst() in the pugixml build does by calling it, but returns
// the empty handle directly.
ofXml ofXml::findFirst(const std::string&) const {
    unavailable("find()");
    return ofXml(nullptr, nullptr);
}
