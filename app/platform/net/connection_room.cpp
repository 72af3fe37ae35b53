#include "platform/net/connection_room.h"

#include <algorithm>

namespace ConnectionRoom {

std::optional<std::size_t> toClose(const std::vector<Untrusted>& oldestFirst, const QByteArray& peer, bool peerFull,
                                   Newcomer newcomer) {
  for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
    const Untrusted& held = oldestFirst[i];
    if (peerFull && held.peer != peer) continue;
    if (newcomer == Newcomer::stranger && !held.waitingForRequest) continue;
    return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> pastCapToClose(const std::vector<QByteArray>& peersOldestFirst) {
  std::optional<std::size_t> chosen;
  std::size_t most = 0;
  for (std::size_t i = 0; i < peersOldestFirst.size(); ++i) {
    const auto held = std::size_t(std::count(peersOldestFirst.begin(), peersOldestFirst.end(), peersOldestFirst[i]));
    if (held > most) {
      most = held;
      chosen = i;
    }
  }
  return chosen;
}

std::chrono::seconds answerDeadline(bool trusted, std::chrono::seconds idle, std::chrono::seconds stranger) {
  return trusted ? idle : std::min(idle, stranger);
}

}  // namespace ConnectionRoom
