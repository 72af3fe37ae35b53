// Which open connection the HTTP server closes so that a newcomer gets a place at a cap, and how
// long an answer may take to be sent. Pure rules over what the server knows of its connections;
// the server holds the sockets and applies them.
//
// Only connections that have carried no trusted request ever make room, oldest first. A newcomer
// not known to be trusted may take only the place of one that waits for its next request, so
// strangers never cut each other's answers; a newcomer whose request was trusted takes the place
// of one whatever it is doing, so strangers that never read their answers cannot keep a known
// client out. A newcomer whose own peer is at the per-peer cap needs a place of that peer.
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace ConnectionRoom {

// An open connection that has carried no trusted request.
struct Untrusted {
  QByteArray peer;
  bool waitingForRequest = false;  // false while its request is handled or its answer is sent
};

// A stranger has carried no trusted request, or none yet; a trusted newcomer's request was.
enum class Newcomer { stranger, trusted };

// The index in `oldestFirst` of the connection to close for a newcomer from `peer`, whose peer
// is at its cap when `peerFull`; none when no connection may make room.
std::optional<std::size_t> toClose(const std::vector<Untrusted>& oldestFirst, const QByteArray& peer, bool peerFull,
                                   Newcomer newcomer);

// The index in `peersOldestFirst` (the peers of the connections taken past a cap, still waiting
// for their first request) of the one to close so that another may be taken: the oldest of the
// peer that holds the most of them. A flood from a few addresses then closes its own and not a
// known client's single connection whose request a busy machine has not read yet. None when
// there are none.
std::optional<std::size_t> pastCapToClose(const std::vector<QByteArray>& peersOldestFirst);

// The time an answer has to be sent: a trusted connection's is `idle`, a stranger's is
// `stranger`, never longer than a trusted one's.
std::chrono::seconds answerDeadline(bool trusted, std::chrono::seconds idle, std::chrono::seconds stranger);

}  // namespace ConnectionRoom
