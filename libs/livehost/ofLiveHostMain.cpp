// The live host's program: scripts/live-sketch runs it on a sketch built in live mode.
#include "ofLiveHost.h"

int main(int argc, char** argv) {
    return of::priv::runLiveHost(argc, argv);
}
