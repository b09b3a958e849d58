#pragma once

// Receives OSC on a UDP port. A worker thread reads and decodes the datagrams as they come,
// so that none waits in the socket while the sketch draws; the sketch takes the messages on
// its own thread, in the order they arrived, and one that finds the queue empty reads what the
// socket holds itself, so a reply never waits for the worker to wake. The socket asks for a
// receive buffer of a few megabytes, so that a burst is not lost while the worker waits
// for a core (Linux caps it at net.core.rmem_max for users without CAP_NET_ADMIN).

#include <cstddef>
#include <memory>

#include "ofOscMessage.h"

namespace of {
namespace priv {
struct OscReceiverState;
}
} // namespace of

class ofOscReceiver {
public:
    ofOscReceiver();
    ~ofOscReceiver();
    ofOscReceiver(const ofOscReceiver&) = delete;
    ofOscReceiver& operator=(const ofOscReceiver&) = delete;

    // Listens on `port` on every interface (0 picks a free port, see getPort()). False, with
    // an error entry naming the port and the reason, when it is in use or cannot be opened.
    bool setup(int port);
    // Stops listening; messages not yet taken are dropped.
    void stop();
    bool isListening() const;
    int getPort() const;
    // The bytes the system gave the socket to hold datagrams not yet read.
    int getReceiveBufferSize() const;

    bool hasWaitingMessages();
    // Blocks until a message is waiting or `timeoutMs` passed; true when one is. For a thread
    // of the sketch's that waits for replies: the frame loop itself should not block.
    bool waitForMessage(int timeoutMs);
    // The oldest message not yet taken; false when there is none.
    bool getNextMessage(ofOscMessage& message);
    // How many messages have been left unread past the queue's limit and dropped.
    std::size_t getDroppedCount() const;

private:
    void reportFromWorker();

    std::unique_ptr<of::priv::OscReceiverState> state;
};
