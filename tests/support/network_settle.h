// The end of a test that made requests through the app's HTTP client: Qt deletes each finished
// reply later, from the event loop, and keeps its connections cached, so a process that exits
// right after its server saw the last close can still hold them, and the leak check at exit
// counts them.
#pragma once

namespace networktest {

// Waits until no reply of the app's client is left and drops the client's cached connections;
// false if a reply was still there at the deadline.
bool settleReplies();

}  // namespace networktest
