// Notification and registration cost of ofEvent next to boost::signals2,
// which offers the same ordered, thread-safe listener list. After the usual
// table it prints each pair with the ratio ofEvent / signals2.

#include <benchmark/benchmark.h>

#include "ofBenchRatio.h"

#include <boost/signals2.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ofEvents.h"

namespace {

// Registers the same counting listener with an ofEvent and with a boost signal, and times two
// operations on each: notifying the whole list, and removing and re-adding one listener among 21.
// The benchmark functions come in pairs with matching set-up, so a change to one belongs in its
// partner. The main function runs them through a ratio reporter, which pairs the results by
// benchmark name.
struct Listener {
    long calls = 0;
    void onEvent(ofEventArgs&) { ++calls; }
};

using Signal = boost::signals2::signal<void(ofEventArgs&)>;

void OfEventNotify(benchmark::State& state) {
    ofEvent<ofEventArgs> event;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners) {
        // The event is given the listener's address, so the vector gets its full size beforehand
        // and must not grow afterwards.
        ofAddListener(event, &l, &Listener::onEvent, OF_EVENT_PRIORITY_APP);
    }
    ofEventArgs args;
    for (auto _ : state) {
        event.notify(nullptr, args);
    }
    // Using a counter after the loop keeps the compiler from discarding the listeners' work.
    benchmark::DoNotOptimize(listeners.front().calls);
}

void Signals2Notify(benchmark::State& state) {
    Signal signal;
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners) {
        // The priority serves as the signal's group number, so both sides register in an ordered
        // list. The lambda holds a reference into the vector, which must not be resized.
        signal.connect(OF_EVENT_PRIORITY_APP, [&l](ofEventArgs& a) { l.onEvent(a); });
    }
    ofEventArgs args;
    for (auto _ : state) {
        signal(args);
    }
    benchmark::DoNotOptimize(listeners.front().calls);
}

// A registration as the runtime makes it: remove the same listener, then add.
void OfEventRemoveThenAdd(benchmark::State& state) {
    ofEvent<ofEventArgs> event;
    std::vector<Listener> others(20);
    for (auto& l : others) {
        ofAddListener(event, &l, &Listener::onEvent, OF_EVENT_PRIORITY_APP);
    }
    Listener l;
    // Added before timing starts, so the first remove already has something to find, and each
    // iteration begins and ends with 21 listeners.
    ofAddListener(event, &l, &Listener::onEvent, OF_EVENT_PRIORITY_APP);
    for (auto _ : state) {
        event.remove(&l, &Listener::onEvent, OF_EVENT_PRIORITY_APP);
        event.add(&l, &Listener::onEvent, OF_EVENT_PRIORITY_APP);
    }
    benchmark::DoNotOptimize(event.size());
}

void Signals2RemoveThenAdd(benchmark::State& state) {
    Signal signal;
    std::vector<Listener> others(20);
    for (auto& o : others) {
        signal.connect(OF_EVENT_PRIORITY_APP, [&o](ofEventArgs& a) { o.onEvent(a); });
    }
    Listener l;
    boost::signals2::connection connection =
        signal.connect(OF_EVENT_PRIORITY_APP, [&l](ofEventArgs& a) { l.onEvent(a); });
    for (auto _ : state) {
        connection.disconnect();
        // The new connection has to be kept, as it is what the next iteration disconnects.
        connection = signal.connect(OF_EVENT_PRIORITY_APP, [&l](ofEventArgs& a) { l.onEvent(a); });
    }
    benchmark::DoNotOptimize(signal.num_slots());
}

// The argument arrives as state.range(0) and is appended to the name, giving the "/1" and "/21"
// looked up by printRatios.
BENCHMARK(OfEventNotify)->Arg(1)->Arg(21);
BENCHMARK(Signals2Notify)->Arg(1)->Arg(21);
BENCHMARK(OfEventRemoveThenAdd);
BENCHMARK(Signals2RemoveThenAdd);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ofBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(
        "ofEvent next to boost::signals2 (CPU time per operation, ns):", "ofEvent", "signals2",
        {{"notify, 1 listener", "OfEventNotify/1", "Signals2Notify/1"},
         {"notify, 21 listeners", "OfEventNotify/21", "Signals2Notify/21"},
         {"remove then add (21 listeners)", "OfEventRemoveThenAdd", "Signals2RemoveThenAdd"}});
    benchmark::Shutdown();
    return 0;
}
