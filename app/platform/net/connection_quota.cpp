#include "platform/net/connection_quota.h"

std::unique_ptr<ConnectionQuota::Ticket> ConnectionQuota::admit(const QByteArray& peer) {
  {
    std::lock_guard guard(lock_);
    int& fromPeer = byPeer_[peer];
    if (open_ >= totalCap_ || fromPeer >= perPeerCap_) {
      if (fromPeer == 0) byPeer_.remove(peer);
      return nullptr;
    }
    ++open_;
    ++fromPeer;
  }
  return std::make_unique<Ticket>(shared_from_this(), peer);
}

int ConnectionQuota::open() const {
  std::lock_guard guard(lock_);
  return open_;
}

bool ConnectionQuota::peerFull(const QByteArray& peer) const {
  std::lock_guard guard(lock_);
  return byPeer_.value(peer) >= perPeerCap_;
}

void ConnectionQuota::release(const QByteArray& peer) {
  std::lock_guard guard(lock_);
  --open_;
  auto it = byPeer_.find(peer);
  if (it != byPeer_.end() && --it.value() <= 0) byPeer_.erase(it);
}
