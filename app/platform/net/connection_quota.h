// How many connections the HTTP server holds open, in all and per peer address. `admit` hands
// out a ticket while both counts are under their caps; the ticket gives its place back when it
// is destroyed, on whatever thread drops the last owner of the connection. Thread-safe.
#pragma once

#include <QByteArray>
#include <QHash>
#include <memory>
#include <mutex>

class ConnectionQuota : public std::enable_shared_from_this<ConnectionQuota> {
 public:
  class Ticket {
   public:
    Ticket(std::shared_ptr<ConnectionQuota> quota, QByteArray peer) : quota_(std::move(quota)), peer_(std::move(peer)) {}
    ~Ticket() { quota_->release(peer_); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

   private:
    std::shared_ptr<ConnectionQuota> quota_;
    QByteArray peer_;
  };

  ConnectionQuota(int total, int perPeer) : totalCap_(total), perPeerCap_(perPeer) {}

  // A ticket for one more connection from `peer`, or none when a cap is reached.
  std::unique_ptr<Ticket> admit(const QByteArray& peer);
  int open() const;
  // Whether `peer` holds as many connections as one peer may.
  bool peerFull(const QByteArray& peer) const;

 private:
  void release(const QByteArray& peer);

  const int totalCap_;
  const int perPeerCap_;
  mutable std::mutex lock_;
  int open_ = 0;
  QHash<QByteArray, int> byPeer_;
};
