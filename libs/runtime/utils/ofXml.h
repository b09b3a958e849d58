#pragma once

// XML documents and their elements (over pugixml). An ofXml is a handle on one element of a
// document that its handles share: a child found or appended is a handle on the same
// document, and a change through it is seen through every other. A handle that found nothing
// is empty (false in a condition); every call on it is harmless and gives empty values.
// Failures (a file that cannot be read, a parse error with its line and column, a bad XPath)
// are log entries. Line ends read as "\n" (XML's rule), so a carriage return set in a value comes
// back from save and load as a line feed.

#include "ofUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

class ofXml {
public:
    // An attribute of an element, or empty when the element has none by that name.
    class Attribute {
    public:
        Attribute() = default;
        explicit operator bool() const { return attribute != nullptr; }
        std::string getName() const;
        std::string getValue() const;
        // As ofToInt and friends read the text, 0 (or false) when empty.
        int getIntValue() const;
        float getFloatValue() const;
        double getDoubleValue() const;
        // "true", "yes", "on" or a number other than 0, in any case.
        bool getBoolValue() const;

    private:
        friend class ofXml;
        Attribute(std::shared_ptr<pugi::xml_document> doc, pugi::xml_attribute_struct* attribute)
            : doc(std::move(doc)), attribute(attribute) {}
        std::shared_ptr<pugi::xml_document> doc;
        pugi::xml_attribute_struct* attribute = nullptr;
    };

    // A new, empty document; appendChild() gives it its root element.
    ofXml();

    // Replaces the document with the file's (data-folder relative); false, with an error naming
    // the path and the reason or the line and column, and the document as it was, when it fails.
    bool load(const std::string& path);
    // The whole document, written whole or not at all.
    bool save(const std::string& path) const;
    // As load, from text.
    bool parse(const std::string& text);
    // This element and what it holds (the whole document from the document's handle), indented.
    std::string toString(const std::string& indent = "\t") const;

    explicit operator bool() const { return node != nullptr; }
    // The element's name; "" for the document itself.
    std::string getName() const;
    bool setName(const std::string& name);

    // The first child element with that name (any, without one); empty when there is none.
    ofXml getChild(const std::string& name) const;
    ofXml getFirstChild() const;
    ofXml getLastChild() const;
    ofXml getNextSibling() const;
    ofXml getPreviousSibling() const;
    ofXml getParent() const;
    // The child elements, or those with that name, in document order.
    std::vector<ofXml> getChildren() const;
    std::vector<ofXml> getChildren(const std::string& name) const;

    // A new last child element; empty (with an error) on an empty handle or a bad name.
    ofXml appendChild(const std::string& name);
    // A deep copy of another element, from this document or another.
    ofXml appendChild(const ofXml& element);
    ofXml prependChild(const std::string& name);
    // The first child by that name; false when there is none.
    bool removeChild(const std::string& name);
    // That element, if it is a child of this one.
    bool removeChild(const ofXml& child);

    Attribute getAttribute(const std::string& name) const;
    std::vector<Attribute> getAttributes() const;
    // Adds the attribute or replaces its value; empty on an empty handle or a bad name.
    template <class T> Attribute setAttribute(const std::string& name, const T& value) {
        return setAttributeText(name, ofToString(value));
    }
    Attribute setAttribute(const std::string& name, const std::string& value) {
        return setAttributeText(name, value);
    }
    Attribute setAttribute(const std::string& name, const char* value) {
        return setAttributeText(name, value ? value : "");
    }
    Attribute setAttribute(const std::string& name, bool value) {
        return setAttributeText(name, value ? "true" : "false");
    }
    bool removeAttribute(const std::string& name);

    // The text the element holds (its text and CDATA children, joined); "" when none.
    std::string getValue() const;
    int getIntValue() const;
    float getFloatValue() const;
    double getDoubleValue() const;
    bool getBoolValue() const;
    // Replaces the text the element holds (its child elements stay).
    template <class T> bool set(const T& value) { return setText(ofToString(value)); }
    bool set(const std::string& value) { return setText(value); }
    bool set(const char* value) { return setText(value ? value : ""); }
    bool set(bool value) { return setText(value ? "true" : "false"); }

    // The elements an XPath 1.0 expression selects, relative to this element, in document
    // order; a bad expression gives none, with an error naming it and what is wrong. Nodes that
    // are not elements (attributes, text) are left out.
    std::vector<ofXml> find(const std::string& xpath) const;
    ofXml findFirst(const std::string& xpath) const;

    // Whether both handles name the same element of the same document.
    bool operator==(const ofXml& other) const { return node == other.node; }
    bool operator!=(const ofXml& other) const { return node != other.node; }

private:
    ofXml(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node_struct* node)
        : doc(std::move(doc)), node(node) {}
    ofXml handle(pugi::xml_node_struct* n) const { return ofXml(n ? doc : nullptr, n); }
    bool parseInto(const std::string& text, const std::string& source);
    Attribute setAttributeText(const std::string& name, const std::string& value);
    bool setText(const std::string& value);

    std::shared_ptr<pugi::xml_document> doc;
    pugi::xml_node_struct* node = nullptr;
};
