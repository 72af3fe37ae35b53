// A private network namespace for tests of the servers that listen on a local network. `enter`
// moves the calling thread, and every thread and child process it starts afterwards, into a new
// namespace with the loopback up and a veth pair: eth7 holds 10.99.0.1/24 (an "eth" name, so the
// app lists it as a candidate) and its peer veth7 (a name the app does not list) holds the extra
// addresses the test asks for, from which its clients connect. Call it on the main thread before
// any server thread starts; the namespace ends with the test process (ctest runs each test in its
// own). Needs root: a threaded process cannot make a user namespace for itself.
#pragma once

#include <QString>
#include <QStringList>

namespace netns {

inline constexpr char kAddress[] = "10.99.0.1";

// Empty once inside, else why the namespace or the veth pair was refused.
QString enter(const QStringList& peerAddresses = {});

}  // namespace netns
