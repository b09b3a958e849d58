#include "ofParameterGroup.h"

#include <algorithm>

#include "ofLog.h"

namespace {
const char* const moduleName = "ofParameterGroup";
} // namespace

bool ofAbstractParameter::isGroup() const {
    return dynamic_cast<const ofParameterGroup*>(this) != nullptr;
}

// Throws std::bad_cast when this is not a group, so check isGroup() first.
ofParameterGroup& ofAbstractParameter::castGroup() {
    return dynamic_cast<ofParameterGroup&>(*this);
}

const ofParameterGroup& ofAbstractParameter::castGroup() const {
    return dynamic_cast<const ofParameterGroup&>(*this);
}

void ofParameterGroup::add(const ofAbstractParameter& parameter) {
    const std::string name = parameter.getName();
    if (find(name) != nullptr) {
        ofLogError(moduleName) << "add(): group \"" << obj->name << "\" already has a parameter named \""
                               << name << "\"";
        return;
    }
    // The check compares shared-value addresses, not names, so adding a group to itself or to one
    // of its descendants is caught even through another handle.
    if (const auto* group = dynamic_cast<const ofParameterGroup*>(&parameter)) {
        if (group->reaches(obj.get())) {
            ofLogError(moduleName) << "add(): group \"" << name << "\" holds group \"" << obj->name
                                   << "\", adding it would make a cycle";
            return;
        }
    }
    obj->children.push_back(parameter.newReference());
}

bool ofParameterGroup::remove(const std::string& name) {
    auto& children = obj->children;
    auto it =
        std::find_if(children.begin(), children.end(), [&](const auto& p) { return p->getName() == name; });
    if (it == children.end()) {
        return false;
    }
    // Only the group's handle goes: the value lives on while another handle shares it, but a
    // reference to this child obtained earlier from get() must no longer be used.
    children.erase(it);
    return true;
}

void ofParameterGroup::clear() {
    obj->children.clear();
}

int ofParameterGroup::getPosition(const std::string& name) const {
    const auto& children = obj->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->getName() == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ofAbstractParameter* ofParameterGroup::find(const std::string& name) const {
    for (const auto& p : obj->children) {
        if (p->getName() == name) {
            return p.get();
        }
    }
    return nullptr;
}

bool ofParameterGroup::reaches(const void* group) const {
    if (obj.get() == group) {
        return true;
    }
    for (const auto& p : obj->children) {
        if (const auto* child = dynamic_cast<const ofParameterGroup*>(p.get())) {
            if (child->reaches(group)) {
                return true;
            }
        }
    }
    return false;
}

void ofParameterGroup::reportMissing(const std::string& name, const char* type) const {
    ofLogError(moduleName) << "get(): group \"" << obj->name << "\" has no " << type << " named \"" << name
                           << "\"";
}

ofAbstractParameter& ofParameterGroup::get(const std::string& name) {
    if (auto* p = find(name)) {
        return *p;
    }
    reportMissing(name, "parameter");
    // The base class is abstract, so an empty, nameless group stands in. The next failed look-up
    // by name, index or getGroup() on this thread resets this same object, so don't hold on to the
    // reference.
    return standIn<ofParameterGroup>();
}

const ofAbstractParameter& ofParameterGroup::get(const std::string& name) const {
    return const_cast<ofParameterGroup*>(this)->get(name);
}

ofAbstractParameter& ofParameterGroup::get(std::size_t index) {
    if (index < obj->children.size()) {
        return *obj->children[index];
    }
    ofLogError(moduleName) << "get(): index " << index << " out of range, group \"" << obj->name << "\" has "
                           << obj->children.size() << " children";
    return standIn<ofParameterGroup>();
}

const ofAbstractParameter& ofParameterGroup::get(std::size_t index) const {
    return const_cast<ofParameterGroup*>(this)->get(index);
}

ofParameterGroup& ofParameterGroup::getGroup(const std::string& name) {
    if (auto* p = find(name)) {
        // A child of that name that is not a group ends in the same error as a missing one.
        if (auto* group = dynamic_cast<ofParameterGroup*>(p)) {
            return *group;
        }
    }
    reportMissing(name, "group");
    return standIn<ofParameterGroup>();
}
