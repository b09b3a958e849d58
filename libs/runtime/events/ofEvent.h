#pragma once

// Typed events with prioritised listeners.
//
// Listeners run in ascending priority, in order of addition among equals.
// A notification walks a snapshot of the listener list: a listener added
// during it first runs at the next notification, and one removed during it
// is skipped (it is switched off under its own lock). A published list is
// never changed: adding or removing publishes a new one, so a notification
// shares the list instead of copying it (no allocation) and lets go of it
// without taking the event's lock again.

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ofRecursiveMutex.h"

enum : int { OF_EVENT_PRIORITY_APP = 100, OF_EVENT_PRIORITY_AFTER_APP = 200 };

// Thrown out of notify when a listener reports the event as attended.
class ofEventAttendedException : public std::exception {};

namespace of {
namespace priv {

class BaseFunctionId {
public:
    BaseFunctionId() = default;
    BaseFunctionId(const BaseFunctionId&) = default;
    BaseFunctionId& operator=(const BaseFunctionId&) = default;
    virtual ~BaseFunctionId() = default;
    virtual bool operator==(const BaseFunctionId& other) const = 0;
};

// Identity of a listener: same identity type, same object, same method.
template <typename TObj, typename TMethod> class FunctionId : public BaseFunctionId {
public:
    FunctionId(TObj* listener, TMethod method) : listener(listener), method(method) {}
    bool operator==(const BaseFunctionId& other) const override {
        if (typeid(other) != typeid(FunctionId)) {
            return false;
        }
        const auto& o = static_cast<const FunctionId&>(other);
        return o.listener == listener && o.method == method;
    }
    TObj* listener;
    TMethod method;
};

template <typename T> struct CallableOf { using type = std::function<bool(const void*, T&)>; };

template <> struct CallableOf<void> { using type = std::function<bool(const void*)>; };

// One listener record. Owned only through shared pointers: the event's list
// and any running notification's snapshot.
template <typename T, typename Mutex> class Function {
public:
    using Callable = typename CallableOf<T>::type;

    // The callable is taken by value and moved in: one copy, not two.
    Function(int priority, Callable callable, std::unique_ptr<BaseFunctionId>&& id)
        : priority(priority), id(std::move(id)), callable(std::move(callable)) {}

    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    // Runs the callable under the record's lock; a removed record answers false.
    template <typename... Args> bool call(Args&&... args) {
        std::unique_lock<Mutex> lock(mutex);
        if (!active || !callable) {
            return false;
        }
        return callable(std::forward<Args>(args)...);
    }

    // Waits for a running call of this record on another thread to end;
    // afterwards it is never called again. The callable itself is destroyed
    // with the record: a listener that removes itself is still running it.
    void disable() {
        std::unique_lock<Mutex> lock(mutex);
        active = false;
    }

    const int priority;
    const std::unique_ptr<BaseFunctionId> id;

private:
    Callable callable;
    bool active = true;
    Mutex mutex;
};

} // namespace priv
} // namespace of

// Keeps one listener of an event registered while it lives: destroying it, or
// unsubscribe(), removes the listener (waiting for a call running on another
// thread to end). It may outlive its event. Movable, not copyable.
class ofEventListener {
public:
    ofEventListener() = default;
    explicit ofEventListener(std::function<void()> remove) : remove(std::move(remove)) {}
    ofEventListener(const ofEventListener&) = delete;
    ofEventListener& operator=(const ofEventListener&) = delete;
    ofEventListener(ofEventListener&& other) noexcept : remove(std::move(other.remove)) {
        other.remove = nullptr;
    }
    ofEventListener& operator=(ofEventListener&& other) noexcept {
        if (this != &other) {
            unsubscribe();
            remove = std::move(other.remove);
            other.remove = nullptr;
        }
        return *this;
    }
    ~ofEventListener() { unsubscribe(); }

    void unsubscribe() {
        if (remove) {
            auto f = std::move(remove);
            remove = nullptr;
            f();
        }
    }
    bool isListening() const { return static_cast<bool>(remove); }

private:
    std::function<void()> remove;
};

template <typename TFunction, typename Mutex> class ofBaseEvent {
public:
    using FunctionPtr = std::shared_ptr<TFunction>;
    using List = std::vector<FunctionPtr>;

    ofBaseEvent() : state(std::make_shared<State>()) {}

    // Listeners are not copied: a copy is a new, empty event.
    ofBaseEvent(const ofBaseEvent&) : ofBaseEvent() {}
    ofBaseEvent& operator=(const ofBaseEvent&) { return *this; }

    virtual ~ofBaseEvent() = default;

    // Inserts after every record of the same or lower priority.
    // A record without identity could never be removed again: ignored.
    void add(FunctionPtr&& f) {
        if (!f || !f->id) {
            return;
        }
        std::unique_lock<Mutex> lock(state->mutex);
        const List& current = *state->listeners;
        auto place =
            std::upper_bound(current.begin(), current.end(), f->priority,
                             [](int priority, const FunctionPtr& r) { return priority < r->priority; });
        auto list = std::make_shared<List>();
        list->reserve(current.size() + 1);
        list->insert(list->end(), current.begin(), place);
        list->push_back(std::move(f));
        list->insert(list->end(), place, current.end());
        publish(*state, std::move(list));
    }

    // Drops the first record with the probe's priority and identity.
    void remove(const FunctionPtr& probe) {
        if (probe && probe->id) {
            removeMatching(probe->priority, *probe->id);
        }
    }

    // Stops notifications until enabled again (a window set up again after
    // its close does).
    void disable() { enabled.store(false, std::memory_order_release); }
    void enable() { enabled.store(true, std::memory_order_release); }
    bool isEnabled() const { return enabled.load(std::memory_order_acquire); }

    std::size_t size() const { return state->count.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }

protected:
    void removeMatching(int priority, const of::priv::BaseFunctionId& id) {
        removeIf(*state, [&](const FunctionPtr& r) { return r->priority == priority && *r->id == id; });
    }

    // A listener that removes the record it was given, if the event still exists.
    ofEventListener listenerFor(const FunctionPtr& record) {
        std::weak_ptr<State> weakState = state;
        std::weak_ptr<TFunction> weakRecord = record;
        return ofEventListener([weakState, weakRecord]() {
            auto s = weakState.lock();
            auto r = weakRecord.lock();
            if (s && r) {
                removeIf(*s, [&](const FunctionPtr& candidate) { return candidate == r; });
            } else if (r) {
                r->disable();
            }
        });
    }

    // Calls `invoke(record)` for each record of a snapshot; throws
    // ofEventAttendedException as soon as one answers true.
    template <typename Invoke> void notifyAll(Invoke&& invoke) {
        if (!isEnabled() || empty()) {
            return;
        }
        Snapshot snapshot(*this);
        for (const FunctionPtr& r : *snapshot.list) {
            if (invoke(*r)) {
                throw ofEventAttendedException();
            }
        }
    }

private:
    struct State {
        Mutex mutex;
        std::shared_ptr<const List> listeners = std::make_shared<const List>();
        std::atomic<std::size_t> count{0};
    };

    // Drops the first matching record. On the state alone, so that a listener that outlives
    // its event's object but not the state can still leave.
    template <typename Match> static void removeIf(State& s, Match&& match) {
        FunctionPtr removed;
        {
            std::unique_lock<Mutex> lock(s.mutex);
            const List& current = *s.listeners;
            auto it = std::find_if(current.begin(), current.end(), match);
            if (it == current.end()) {
                return;
            }
            removed = *it;
            auto list = std::make_shared<List>();
            list->reserve(current.size() - 1);
            list->insert(list->end(), current.begin(), it);
            list->insert(list->end(), it + 1, current.end());
            publish(s, std::move(list));
        }
        // Cleared outside the event's lock: a listener running on another
        // thread may itself be waiting for the event's lock.
        removed->disable();
    }

    // One reference to the list, taken under the event's lock. A listener
    // may destroy the event that is calling it: the notification needs
    // nothing of the event after this.
    struct Snapshot {
        explicit Snapshot(const ofBaseEvent& e) {
            std::unique_lock<Mutex> lock(e.state->mutex);
            list = e.state->listeners;
        }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        std::shared_ptr<const List> list;
    };

    // Called with the lock held; the old list lives on in running notifications.
    static void publish(State& s, std::shared_ptr<List>&& list) {
        s.count.store(list->size(), std::memory_order_release);
        s.listeners = std::move(list);
    }

    const std::shared_ptr<State> state;
    std::atomic<bool> enabled{true};
};

namespace of {
namespace priv {

// The typed operations that both kinds of event share; they differ only in
// what a listener method takes (T& or nothing), which the callable forwards.
template <typename TFunction, typename Mutex> class TypedEvent : public ofBaseEvent<TFunction, Mutex> {
    using Base = ofBaseEvent<TFunction, Mutex>;

public:
    using FunctionType = TFunction;
    using FunctionPtr = std::shared_ptr<FunctionType>;

    template <typename TObj, typename TMethod> using FunctionId = of::priv::FunctionId<TObj, TMethod>;

    // A listener method returning nothing never attends the event; one
    // returning bool attends it by answering true.
    template <typename TObj, typename TMethod>
    FunctionPtr make_function(TObj* listener, TMethod method, int priority) {
        auto callable = [listener, method](const void*, auto&... args) -> bool {
            if constexpr (std::is_same_v<decltype((listener->*method)(args...)), bool>) {
                return (listener->*method)(args...);
            } else {
                (listener->*method)(args...);
                return false;
            }
        };
        return std::make_shared<FunctionType>(priority, callable,
                                              std::make_unique<FunctionId<TObj, TMethod>>(listener, method));
    }

    // A null listener or method could only crash at notification: ignored.
    template <typename TObj, typename TMethod> void add(TObj* listener, TMethod method, int priority) {
        if (listener && method) {
            Base::add(make_function(listener, method, priority));
        }
    }

    template <typename TObj, typename TMethod> void remove(TObj* listener, TMethod method, int priority) {
        // The identity alone is the probe: no record needs to be built.
        this->removeMatching(priority, FunctionId<TObj, TMethod>(listener, method));
    }

    using Base::add;
    using Base::remove;

protected:
    // A record only its listener removes: its identity matches no object and method.
    template <typename Callable> ofEventListener addOwned(int priority, Callable&& callable) {
        auto record = std::make_shared<FunctionType>(
            priority, std::forward<Callable>(callable),
            std::make_unique<FunctionId<const ListenerToken, int>>(nullptr, 0));
        FunctionPtr kept = record;
        Base::add(std::move(record));
        return this->listenerFor(kept);
    }

private:
    struct ListenerToken {};
};

} // namespace priv
} // namespace of

template <typename T, typename Mutex = ofRecursiveMutex>
class ofEvent : public of::priv::TypedEvent<of::priv::Function<T, Mutex>, Mutex> {
public:
    void notify(const void* sender, T& args) {
        this->notifyAll([&](of::priv::Function<T, Mutex>& r) { return r.call(sender, args); });
    }

    // Listens while the returned listener lives. An empty function is ignored.
    [[nodiscard]] ofEventListener newListener(std::function<void(T&)> f,
                                              int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        if (!f) {
            return {};
        }
        auto callable = [f = std::move(f)](const void*, T& args) -> bool {
            f(args);
            return false;
        };
        return this->addOwned(priority, std::move(callable));
    }
};

template <typename Mutex>
class ofEvent<void, Mutex> : public of::priv::TypedEvent<of::priv::Function<void, Mutex>, Mutex> {
public:
    void notify(const void* sender) {
        this->notifyAll([&](of::priv::Function<void, Mutex>& r) { return r.call(sender); });
    }

    [[nodiscard]] ofEventListener newListener(std::function<void()> f,
                                              int priority = OF_EVENT_PRIORITY_AFTER_APP) {
        if (!f) {
            return {};
        }
        auto callable = [f = std::move(f)](const void*) -> bool {
            f();
            return false;
        };
        return this->addOwned(priority, std::move(callable));
    }
};

// Registration removes the same listener, method and priority first, so one
// registration is never present twice.
template <typename TEvent, typename TObj, typename TMethod>
void ofAddListener(TEvent& event, TObj* listener, TMethod method,
                   int priority = OF_EVENT_PRIORITY_AFTER_APP) {
    event.remove(listener, method, priority);
    event.add(listener, method, priority);
}

template <typename TEvent, typename TObj, typename TMethod>
void ofRemoveListener(TEvent& event, TObj* listener, TMethod method,
                      int priority = OF_EVENT_PRIORITY_AFTER_APP) {
    event.remove(listener, method, priority);
}
