#pragma once

// Named values a sketch exposes to a panel or a preset file.
//
// A parameter is a handle: copying one (into a group, into a lambda, by
// assignment from another parameter) shares its name, value, range and
// listeners; set() on any copy changes them all. `operator=` with a value sets
// the value.
//
// Listeners are an ofEvent's: they run in ascending priority, on the thread
// that calls set(), once per change with the new value. Setting the value a
// parameter already has is no change and calls nobody. Values themselves are
// not guarded: set and read a parameter on one thread (the main thread, where
// the panel runs).

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ofColor.h"
#include "ofEvent.h"
#include "ofVec2f.h"
#include "ofVec3f.h"

template <typename T> class ofParameter;
class ofParameterGroup;

// What every parameter and group has: a name, a type, and a handle to share.
class ofAbstractParameter {
public:
    virtual ~ofAbstractParameter() = default;

    virtual const std::string& getName() const = 0;
    virtual void setName(const std::string& name) = 0;

    // A new handle sharing this parameter's value (or this group's children).
    virtual std::shared_ptr<ofAbstractParameter> newReference() const = 0;
    // Whether both handles share one value.
    bool isReferenceTo(const ofAbstractParameter& other) const {
        return internalObject() != nullptr && internalObject() == other.internalObject();
    }

    template <typename T> bool is() const { return dynamic_cast<const ofParameter<T>*>(this) != nullptr; }
    bool isGroup() const;

    // The parameter as its own type; the caller checks is<T>() first.
    template <typename T> ofParameter<T>& cast() { return dynamic_cast<ofParameter<T>&>(*this); }
    template <typename T> const ofParameter<T>& cast() const {
        return dynamic_cast<const ofParameter<T>&>(*this);
    }
    ofParameterGroup& castGroup();
    const ofParameterGroup& castGroup() const;

    // The shared value's address: one per parameter, whatever the handle.
    virtual const void* internalObject() const = 0;

protected:
    ofAbstractParameter() = default;
    ofAbstractParameter(const ofAbstractParameter&) = default;
    ofAbstractParameter& operator=(const ofAbstractParameter&) = default;
};

namespace of {
namespace priv {

// The default range of a parameter made without one: what the type can hold,
// the channels' range for colours.
template <typename T> struct ParameterRange {
    static T min() {
        if constexpr (std::is_arithmetic_v<T>) {
            return std::numeric_limits<T>::lowest();
        } else {
            return T();
        }
    }
    static T max() {
        if constexpr (std::is_arithmetic_v<T>) {
            return std::numeric_limits<T>::max();
        } else {
            return T();
        }
    }
};
template <> struct ParameterRange<bool> {
    static bool min() { return false; }
    static bool max() { return true; }
};
template <typename C> struct ParameterRange<ofColor_<C>> {
    static ofColor_<C> min() { return ofColor_<C>(0, 0, 0, 0); }
    static ofColor_<C> max() {
        const float m = ofColor_<C>::limit();
        return ofColor_<C>(m, m, m, m);
    }
};
template <> struct ParameterRange<ofVec2f> {
    static ofVec2f min() { return ofVec2f(std::numeric_limits<float>::lowest()); }
    static ofVec2f max() { return ofVec2f(std::numeric_limits<float>::max()); }
};
template <> struct ParameterRange<ofVec3f> {
    static ofVec3f min() { return ofVec3f(std::numeric_limits<float>::lowest()); }
    static ofVec3f max() { return ofVec3f(std::numeric_limits<float>::max()); }
};

template <typename T, typename = void> struct HasEquality : std::false_type {};
template <typename T>
struct HasEquality<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::true_type {};

// A type that cannot be compared changes at every set().
template <typename T> bool parameterValuesEqual(const T& a, const T& b) {
    if constexpr (HasEquality<T>::value) {
        return static_cast<bool>(a == b);
    } else {
        return false;
    }
}

} // namespace priv
} // namespace of

template <typename T> class ofParameter : public ofAbstractParameter {
public:
    using value_type = T;

    ofParameter() : obj(std::make_shared<Value>()) {}
    explicit ofParameter(const T& v) : ofParameter() { obj->value = v; }
    ofParameter(const std::string& name, const T& v) : ofParameter() { set(name, v); }
    ofParameter(const std::string& name, const T& v, const T& min, const T& max) : ofParameter() {
        set(name, v, min, max);
    }

    // Copies share the value (see the top of this file); so does assigning a parameter,
    // which makes this handle one of the other's.
    ofParameter(const ofParameter&) = default;
    ofParameter& operator=(const ofParameter&) = default;

    ofParameter& set(const std::string& name, const T& v) {
        obj->name = name;
        set(v);
        return *this;
    }
    ofParameter& set(const std::string& name, const T& v, const T& min, const T& max) {
        obj->name = name;
        obj->min = min;
        obj->max = max;
        set(v);
        return *this;
    }
    // Notifies the listeners when the value changes.
    ofParameter& set(const T& v) {
        if (of::priv::parameterValuesEqual(obj->value, v)) {
            return *this;
        }
        obj->value = v;
        notify();
        return *this;
    }
    ofParameter& operator=(const T& v) { return set(v); }

    const T& get() const { return obj->value; }
    operator const T&() const { return obj->value; }
    const T* operator->() const { return &obj->value; }

    const T& getMin() const { return obj->min; }
    const T& getMax() const { return obj->max; }
    void setMin(const T& min) { obj->min = min; }
    void setMax(const T& max) { obj->max = max; }

    const std::string& getName() const override { return obj->name; }
    void setName(const std::string& name) override { obj->name = name; }

    // Runs the listeners with the current value, changed or not.
    void notify() {
        // The event may outlive this handle if a listener drops the last other one.
        auto keep = obj;
        keep->changed.notify(this, keep->value);
    }

    [[nodiscard]] ofEventListener newListener(std::function<void(T&)> f,
                                              int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        return obj->changed.newListener(std::move(f), priority);
    }
    template <typename C, typename M>
    void addListener(C* listener, M method, int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        ofAddListener(obj->changed, listener, method, priority);
    }
    template <typename C, typename M>
    void removeListener(C* listener, M method, int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        ofRemoveListener(obj->changed, listener, method, priority);
    }
    std::size_t getNumListeners() const { return obj->changed.size(); }

    std::shared_ptr<ofAbstractParameter> newReference() const override {
        return std::make_shared<ofParameter>(*this);
    }
    const void* internalObject() const override { return obj.get(); }

private:
    struct Value {
        std::string name;
        T value{};
        T min = of::priv::ParameterRange<T>::min();
        T max = of::priv::ParameterRange<T>::max();
        ofEvent<T> changed;
    };
    std::shared_ptr<Value> obj;
};

// A button: no value, only a name and its presses. trigger() calls the
// listeners, which take no argument.
template <> class ofParameter<void> : public ofAbstractParameter {
public:
    using value_type = void;

    ofParameter() : obj(std::make_shared<Value>()) {}
    explicit ofParameter(const std::string& name) : ofParameter() { set(name); }
    ofParameter(const ofParameter&) = default;
    ofParameter& operator=(const ofParameter&) = default;

    ofParameter& set(const std::string& name) {
        obj->name = name;
        return *this;
    }
    void trigger() {
        auto keep = obj;
        keep->changed.notify(this);
    }

    const std::string& getName() const override { return obj->name; }
    void setName(const std::string& name) override { obj->name = name; }

    [[nodiscard]] ofEventListener newListener(std::function<void()> f,
                                              int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        return obj->changed.newListener(std::move(f), priority);
    }
    template <typename C, typename M>
    void addListener(C* listener, M method, int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        ofAddListener(obj->changed, listener, method, priority);
    }
    template <typename C, typename M>
    void removeListener(C* listener, M method, int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        ofRemoveListener(obj->changed, listener, method, priority);
    }
    std::size_t getNumListeners() const { return obj->changed.size(); }

    std::shared_ptr<ofAbstractParameter> newReference() const override {
        return std::make_shared<ofParameter>(*this);
    }
    const void* internalObject() const override { return obj.get(); }

private:
    struct Value {
        std::string name;
        ofEvent<void> changed;
    };
    std::shared_ptr<Value> obj;
};
