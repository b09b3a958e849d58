/*
 * Reads, edits, queries and writes XML trees held by pugixml. A handle pairs a shared owner of the
 * document with a raw node pointer; the helpers wrap that pointer in a pugi object for one call,
 * and handle() turns the result back into a handle that keeps the same document alive. load() and
 * parse() both end in parseInto(), which swaps in a new document only once the text has parsed.
 * Edits act directly on the shared tree, while typed reads convert the stored text anew on each
 * call.
 */
#include "ofXml.h"

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofLog.h"
#include "ofStringUtils.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

const char* const moduleName = "ofXml";

// A null pointer becomes a null xml_node, on which pugixml's queries give empty results, so most
// methods below need no check of their own for an empty handle.
pugi::xml_node nodeOf(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

pugi::xml_attribute attributeOf(pugi::xml_attribute_struct* a) {
    return pugi::xml_attribute(a);
}

// Line and column (both from 1) of a byte offset, the column counted in code points.
void lineAndColumn(const std::string& text, std::ptrdiff_t offset, std::size_t& line, std::size_t& column) {
    const std::size_t end = offset < 0 ? 0 : std::min(static_cast<std::size_t>(offset), text.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = ofUTF8Length(text.substr(lineStart, end - lineStart)) + 1;
}

// Words are matched before numbers, after trimming and lowering the case. Text after a leading
// number is ignored: " Yes ", "0.5" and "2px" are true, "0" and "maybe" are false, the last
// because strtod consumes nothing.
bool isTrue(const std::string& text) {
    const std::string t = ofToLower(ofTrim(text));
    if (t == "true" || t == "yes" || t == "on") return true;
    if (t.empty() || t == "false" || t == "no" || t == "off") return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end != t.c_str() && v != 0;
}

// Blank text is answered here, so 0 for an empty or all-space value does not depend on how ofToInt
// treats it.
int toInt(const std::string& text) {
    return ofTrim(text).empty() ? 0 : ofToInt(text);
}

double toDouble(const std::string& text) {
    return ofTrim(text).empty() ? 0 : ofToDouble(text);
}

} // namespace

// ------------------------------------------------------------------------------------ attribute

std::string ofXml::Attribute::getName() const {
    return attributeOf(attribute).name();
}

std::string ofXml::Attribute::getValue() const {
    return attributeOf(attribute).value();
}

int ofXml::Attribute::getIntValue() const {
    return toInt(getValue());
}

// Read as a double and then narrowed, so it follows the same parsing as getDoubleValue().
float ofXml::Attribute::getFloatValue() const {
    return static_cast<float>(toDouble(getValue()));
}

double ofXml::Attribute::getDoubleValue() const {
    return toDouble(getValue());
}

bool ofXml::Attribute::getBoolValue() const {
    return isTrue(getValue());
}

// -------------------------------------------------------------------------------------- element

ofXml::ofXml() : doc(std::make_shared<pugi::xml_document>()) {
    // The handle starts on the document node, not on an element, which is why the first
    // appendChild() on it creates the root.
    node = doc->internal_object();
}

bool ofXml::load(const std::string& path) {
    const std::string resolved = ofToDataPath(path, true);
    // Read here rather than by the library, so the error gives the system's reason.
    if (!ofFile::doesFileExist(resolved, false)) {
        ofLogError(moduleName) << "load(): couldn't read \"" << resolved << "\": No such file or directory";
        return false;
    }
    ofFile file(resolved, ofFile::Reference);
    if (file.isDirectory()) {
        ofLogError(moduleName) << "load(): couldn't read \"" << resolved << "\": it is a folder";
        return false;
    }
    const ofBuffer buffer = ofBufferFromFile(resolved);
    // An empty buffer is a failed read only if the file has bytes. A file that really is empty
    // goes on to parseInto(), where pugixml rejects it for having no document element.
    if (buffer.size() == 0 && file.getSize() != 0) {
        return false; // ofBufferFromFile said why
    }
    return parseInto(buffer.getText(), "\"" + resolved + "\"");
}

bool ofXml::parse(const std::string& text) {
    return parseInto(text, "text");
}

bool ofXml::parseInto(const std::string& text, const std::string& source) {
    // Parsed into a separate document, so a failure leaves this handle's document and node
    // untouched.
    auto parsed = std::make_shared<pugi::xml_document>();
    // The default options drop the <?xml ...?> line; parse_declaration keeps it as a node, so a
    // later save() writes the file's own declaration back.
    const pugi::xml_parse_result result =
        parsed->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
    if (!result) {
        std::size_t line = 0;
        std::size_t column = 0;
        lineAndColumn(text, result.offset, line, column);
        ofLogError(moduleName) << "parse(): " << source << " is not well-formed XML: " << result.description()
                               << " at line " << line << ", column " << column;
        return false;
    }
    // Both members must change together, since the old node belongs to the old document. Other
    // handles still own that old document and go on seeing it, not the new one.
    doc = std::move(parsed);
    node = doc->internal_object();
    return true;
}

bool ofXml::save(const std::string& path) const {
    // Only doc is tested and written, so saving from a handle on a nested element still writes the
    // whole document.
    if (!doc) {
        ofLogError(moduleName) << "save(): an empty handle has no document to write to \"" << path << "\"";
        return false;
    }
    std::ostringstream out;
    doc->save(out, "\t", pugi::format_default);
    const std::string text = out.str();
    const std::string resolved = ofToDataPath(path, true);
    std::string error;
    const bool written = of::priv::writeFileAtomically(
        resolved,
        [&text](std::FILE* file, std::string&) {
            // A short write returns false, which makes the whole save fail.
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        },
        error);
    if (!written) {
        ofLogError(moduleName) << "save(): couldn't write \"" << resolved << "\": " << error;
    }
    return written;
}

std::string ofXml::toString(const std::string& indent) const {
    if (!node) return "";
    std::ostringstream out;
    // Unlike doc->save(), print() adds no declaration of its own; from the document's handle one
    // appears only if the tree holds it.
    nodeOf(node).print(out, indent.c_str(), pugi::format_default);
    return out.str();
}

std::string ofXml::getName() const {
    return nodeOf(node).name();
}

bool ofXml::setName(const std::string& name) {
    // The type test turns away the document node as well as an empty handle, whose type is
    // node_null.
    if (nodeOf(node).type() != pugi::node_element || name.empty()) {
        ofLogError(moduleName) << "setName(): \"" << name << "\" names no element here";
        return false;
    }
    return nodeOf(node).set_name(name.c_str());
}

ofXml ofXml::getChild(const std::string& name) const {
    const pugi::xml_node n = nodeOf(node);
    // An empty name means the first element of any name. The walk steps over text, comments and
    // the declaration, which are siblings of elements in the tree.
    if (name.empty()) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) return handle(c.internal_object());
        }
        return ofXml(nullptr, nullptr);
    }
    return handle(n.child(name.c_str()).internal_object());
}

ofXml ofXml::getFirstChild() const {
    return getChild("");
}

ofXml ofXml::getLastChild() const {
    for (pugi::xml_node c = nodeOf(node).last_child(); c; c = c.previous_sibling()) {
        if (c.type() == pugi::node_element) return handle(c.internal_object());
    }
    return ofXml(nullptr, nullptr);
}

ofXml ofXml::getNextSibling() const {
    for (pugi::xml_node c = nodeOf(node).next_sibling(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return handle(c.internal_object());
    }
    return ofXml(nullptr, nullptr);
}

ofXml ofXml::getPreviousSibling() const {
    for (pugi::xml_node c = nodeOf(node).previous_sibling(); c; c = c.previous_sibling()) {
        if (c.type() == pugi::node_element) return handle(c.internal_object());
    }
    return ofXml(nullptr, nullptr);
}

// The root element's parent is the document node, so this gives a handle that is true but has an
// empty name. The parent of the document itself is an empty handle.
ofXml ofXml::getParent() const {
    return handle(nodeOf(node).parent().internal_object());
}

std::vector<ofXml> ofXml::getChildren() const {
    std::vector<ofXml> children;
    for (pugi::xml_node c = nodeOf(node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) children.push_back(handle(c.internal_object()));
    }
    return children;
}

std::vector<ofXml> ofXml::getChildren(const std::string& name) const {
    std::vector<ofXml> children;
    for (pugi::xml_node c = nodeOf(node).child(name.c_str()); c; c = c.next_sibling(name.c_str())) {
        children.push_back(handle(c.internal_object()));
    }
    return children;
}

namespace {
// XML names: a letter, '_' or ':' (or any non-ASCII byte) first, then also digits, '-' and '.'.
bool isName(const std::string& name) {
    if (name.empty()) return false;
    auto start = [](unsigned char c) {
        // Compared as unsigned char: the bytes of a multi-byte UTF-8 character would be negative
        // in a signed char and fail the 0x80 test.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    };
    if (!start(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name) {
        // The first character has already passed the stricter test, so "a-1" is accepted while
        // "1a" and "-a" are not.
        if (!(start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    return true;
}

pugi::xml_node rootElement(pugi::xml_node document) {
    // Comments and the declaration may stand before the root, so the first child need not be it.
    for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return c;
    }
    return pugi::xml_node();
}

// A document takes one root element.
bool mayHoldElement(pugi::xml_node n, const char* operation) {
    // Only the document node is limited to one element: a second appendChild() on a handle from
    // ofXml() is refused, while an element takes as many as are added.
    if (n.type() == pugi::node_document && rootElement(n)) {
        ofLogError(moduleName) << operation << ": the document already has its root element <"
                               << rootElement(n).name() << ">";
        return false;
    }
    if (n.type() != pugi::node_document && n.type() != pugi::node_element) {
        ofLogError(moduleName) << operation << ": an empty handle holds no elements";
        return false;
    }
    return true;
}
} // namespace

ofXml ofXml::appendChild(const std::string& name) {
    // Checked here because pugixml stores a name as given, and a bad one would be written out as
    // XML that cannot be parsed again.
    if (!isName(name)) {
        ofLogError(moduleName) << "appendChild(): \"" << name << "\" is not an XML name";
        return ofXml(nullptr, nullptr);
    }
    const pugi::xml_node n = nodeOf(node);
    if (!mayHoldElement(n, "appendChild()")) return ofXml(nullptr, nullptr);
    return handle(nodeOf(node).append_child(name.c_str()).internal_object());
}

ofXml ofXml::prependChild(const std::string& name) {
    if (!isName(name)) {
        ofLogError(moduleName) << "prependChild(): \"" << name << "\" is not an XML name";
        return ofXml(nullptr, nullptr);
    }
    if (!mayHoldElement(nodeOf(node), "prependChild()")) return ofXml(nullptr, nullptr);
    return handle(nodeOf(node).prepend_child(name.c_str()).internal_object());
}

ofXml ofXml::appendChild(const ofXml& element) {
    pugi::xml_node source = nodeOf(element.node);
    // A document's handle stands for its root element, so a whole parsed document can be passed in
    // to be copied under another element.
    if (source.type() == pugi::node_document) source = rootElement(source);
    if (!source) {
        ofLogError(moduleName) << "appendChild(): the element to copy is empty";
        return ofXml(nullptr, nullptr);
    }
    if (!mayHoldElement(nodeOf(node), "appendChild()")) return ofXml(nullptr, nullptr);
    // An element copied into itself or its own descendants would never end.
    for (pugi::xml_node up = nodeOf(node); up; up = up.parent()) {
        if (up == source) {
            ofLogError(moduleName) << "appendChild(): <" << source.name() << "> cannot be copied into itself";
            return ofXml(nullptr, nullptr);
        }
    }
    return handle(nodeOf(node).append_copy(source).internal_object());
}

bool ofXml::removeChild(const std::string& name) {
    pugi::xml_node n = nodeOf(node);
    return n && n.remove_child(name.c_str());
}

bool ofXml::removeChild(const ofXml& child) {
    pugi::xml_node n = nodeOf(node);
    const pugi::xml_node c = nodeOf(child.node);
    // Only a direct child is removed; a deeper descendant or an element of another document gives
    // false.
    if (!n || !c || c.parent() != n) return false;
    // pugixml frees the element and everything below it, so handles on those nodes end with this
    // call.
    return n.remove_child(c);
}

ofXml::Attribute ofXml::getAttribute(const std::string& name) const {
    const pugi::xml_attribute a = nodeOf(node).attribute(name.c_str());
    // A missing attribute gives an Attribute without a document, which tests false and does not
    // keep the tree alive.
    return a ? Attribute(doc, a.internal_object()) : Attribute();
}

std::vector<ofXml::Attribute> ofXml::getAttributes() const {
    std::vector<Attribute> attributes;
    for (pugi::xml_attribute a = nodeOf(node).first_attribute(); a; a = a.next_attribute()) {
        attributes.push_back(Attribute(doc, a.internal_object()));
    }
    return attributes;
}

ofXml::Attribute ofXml::setAttributeText(const std::string& name, const std::string& value) {
    pugi::xml_node n = nodeOf(node);
    if (n.type() != pugi::node_element) {
        ofLogError(moduleName) << "setAttribute(): \"" << name << "\" needs an element";
        return Attribute();
    }
    if (!isName(name)) {
        ofLogError(moduleName) << "setAttribute(): \"" << name << "\" is not an XML name";
        return Attribute();
    }
    pugi::xml_attribute a = n.attribute(name.c_str());
    // Appended only when missing, so a name stays unique on its element and an existing attribute
    // keeps its place.
    if (!a) a = n.append_attribute(name.c_str());
    a.set_value(value.c_str());
    return Attribute(doc, a.internal_object());
}

bool ofXml::removeAttribute(const std::string& name) {
    pugi::xml_node n = nodeOf(node);
    return n && n.remove_attribute(name.c_str());
}

std::string ofXml::getValue() const {
    std::string text;
    // Direct children only: <a>x<b>y</b>z</a> gives "xz", without the text inside <b>.
    for (pugi::xml_node c = nodeOf(node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    }
    return text;
}

int ofXml::getIntValue() const {
    return toInt(getValue());
}

float ofXml::getFloatValue() const {
    return static_cast<float>(toDouble(getValue()));
}

double ofXml::getDoubleValue() const {
    return toDouble(getValue());
}

bool ofXml::getBoolValue() const {
    return isTrue(getValue());
}

bool ofXml::setText(const std::string& value) {
    pugi::xml_node n = nodeOf(node);
    if (n.type() != pugi::node_element) {
        ofLogError(moduleName) << "set(): \"" << value << "\" needs an element to hold it";
        return false;
    }
    for (pugi::xml_node c = n.first_child(); c;) {
        // The next sibling is taken first, because removing c frees it.
        const pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
        c = next;
    }
    // An empty value is stored as no text node at all, which getValue() also reads as "".
    if (value.empty()) return true;
    // The new text goes before the child elements: setting "n" on <a>x<b/>y</a> gives
    // <a>n<b/></a>.
    return n.prepend_child(pugi::node_pcdata).set_value(value.c_str());
}

std::vector<ofXml> ofXml::find(const std::string& xpath) const {
    std::vector<ofXml> found;
    if (!node) return found;
    // The library reports a bad expression (and a failed allocation) by exceptions.
    try {
        const pugi::xpath_query query(xpath.c_str());
        // An expression such as "count(item)" is valid but yields a number, so it is logged and
        // gives an empty list instead of being evaluated as nodes.
        if (query.return_type() != pugi::xpath_type_node_set) {
            ofLogError(moduleName) << "find(): \"" << xpath << "\" selects no elements but a value";
            return found;
        }
        const pugi::xpath_node_set set = query.evaluate_node_set(nodeOf(node));
        for (const pugi::xpath_node& x : set) {
            const pugi::xml_node n = x.node();
            // An attribute match has a null node() and a text match has another type, so both drop
            // out here.
            if (n && n.type() == pugi::node_element) found.push_back(handle(n.internal_object()));
        }
    } catch (const pugi::xpath_exception& e) {
        // The library's offset counts from 0, so a mistake at the very start is reported as
        // character 1.
        ofLogError(moduleName) << "find(): \"" << xpath
                               << "\" is no XPath expression: " << e.result().description()
                               << " at character " << (e.result().offset + 1);
    } catch (const std::exception& e) {
        ofLogError(moduleName) << "find(): \"" << xpath << "\" failed: " << e.what();
    }
    return found;
}

ofXml ofXml::findFirst(const std::string& xpath) const {
    // Runs the full query and takes its first element, so the errors logged are those of find().
    const std::vector<ofXml> found = find(xpath);
    return found.empty() ? ofXml(nullptr, nullptr) : found.front();
}
