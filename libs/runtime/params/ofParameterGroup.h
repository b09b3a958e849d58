#pragma once

// A named, ordered set of parameters and groups: what a panel shows and a
// preset saves. Groups nest.
//
// A group is a handle too: a copy (and a group added to another) shares the
// same children. add() keeps a handle to each parameter, so a group's getters
// return a parameter that shares its value with the one added, not a copy of
// its value. Names are unique among a group's direct children.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ofParameter.h"

class ofParameterGroup : public ofAbstractParameter {
public:
    using Children = std::vector<std::shared_ptr<ofAbstractParameter>>;

    ofParameterGroup() : obj(std::make_shared<Value>()) {}
    explicit ofParameterGroup(const std::string& name) : ofParameterGroup() { obj->name = name; }
    template <typename... Params>
    ofParameterGroup(const std::string& name, Params&... params) : ofParameterGroup(name) {
        add(params...);
    }
    ofParameterGroup(const ofParameterGroup&) = default;
    ofParameterGroup& operator=(const ofParameterGroup&) = default;

    const std::string& getName() const override { return obj->name; }
    void setName(const std::string& name) override { obj->name = name; }

    // Refused with an error: a child whose name is taken, and a group that
    // holds this one (which would make a cycle).
    void add(const ofAbstractParameter& parameter);
    template <typename... Params> void add(const ofAbstractParameter& first, const Params&... rest) {
        add(first);
        (add(static_cast<const ofAbstractParameter&>(rest)), ...);
    }
    // Removes the direct child of that name; false when there is none.
    bool remove(const std::string& name);
    void clear();

    // Direct children only.
    std::size_t size() const { return obj->children.size(); }
    bool empty() const { return obj->children.empty(); }
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    // -1 when there is none.
    int getPosition(const std::string& name) const;

    // The child itself. A missing name or an index out of range logs an error
    // and answers a detached stand-in, so a typo never crashes a sketch.
    ofAbstractParameter& get(const std::string& name);
    const ofAbstractParameter& get(const std::string& name) const;
    ofAbstractParameter& get(std::size_t index);
    const ofAbstractParameter& get(std::size_t index) const;
    ofAbstractParameter& operator[](const std::string& name) { return get(name); }
    ofAbstractParameter& operator[](std::size_t index) { return get(index); }

    // The child of that name and type; otherwise an error and a stand-in.
    template <typename T> ofParameter<T>& get(const std::string& name) {
        if (auto* p = find(name)) {
            if (auto* typed = dynamic_cast<ofParameter<T>*>(p)) {
                return *typed;
            }
        }
        reportMissing(name, typeName<T>());
        return standIn<ofParameter<T>>();
    }

    ofParameter<float>& getFloat(const std::string& name) { return get<float>(name); }
    ofParameter<int>& getInt(const std::string& name) { return get<int>(name); }
    ofParameter<bool>& getBool(const std::string& name) { return get<bool>(name); }
    ofParameter<std::string>& getString(const std::string& name) { return get<std::string>(name); }
    ofParameter<ofColor>& getColor(const std::string& name) { return get<ofColor>(name); }
    ofParameter<ofFloatColor>& getFloatColor(const std::string& name) { return get<ofFloatColor>(name); }
    ofParameter<ofVec2f>& getVec2f(const std::string& name) { return get<ofVec2f>(name); }
    ofParameter<ofVec3f>& getVec3f(const std::string& name) { return get<ofVec3f>(name); }
    ofParameter<void>& getVoid(const std::string& name) { return get<void>(name); }
    ofParameterGroup& getGroup(const std::string& name);

    Children::iterator begin() { return obj->children.begin(); }
    Children::iterator end() { return obj->children.end(); }
    Children::const_iterator begin() const { return obj->children.begin(); }
    Children::const_iterator end() const { return obj->children.end(); }

    std::shared_ptr<ofAbstractParameter> newReference() const override {
        return std::make_shared<ofParameterGroup>(*this);
    }
    const void* internalObject() const override { return obj.get(); }

private:
    struct Value {
        std::string name;
        Children children;
    };

    ofAbstractParameter* find(const std::string& name) const;
    // Whether `group` is reachable from this group's children, or is this group.
    bool reaches(const void* group) const;
    void reportMissing(const std::string& name, const char* type) const;

    template <typename T> static const char* typeName();
    // One stand-in per type, reset at every failed look-up.
    template <typename P> static P& standIn() {
        static thread_local P p;
        p = P();
        return p;
    }

    std::shared_ptr<Value> obj;
};

template <typename T> const char* ofParameterGroup::typeName() {
    if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, ofColor>) {
        return "colour";
    } else if constexpr (std::is_same_v<T, ofFloatColor>) {
        return "float colour";
    } else if constexpr (std::is_same_v<T, ofVec2f>) {
        return "2D vector";
    } else if constexpr (std::is_same_v<T, ofVec3f>) {
        return "3D vector";
    } else if constexpr (std::is_same_v<T, void>) {
        return "button";
    } else {
        return "parameter";
    }
}
