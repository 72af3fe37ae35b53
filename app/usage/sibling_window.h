// A bounded memory of message identities (the newest 512), each with the token total counted for
// it, shared by a session's main transcript and its sub-agent files.
#pragma once

#include <QHash>
#include <QString>
#include <deque>

class SiblingWindow {
 public:
  static constexpr int kCapacity = 512;

  struct Counted {
    bool repeat = false;  // the id was remembered
    qint64 added = 0;     // tokens to add
  };

  // A line of `id` with `total` tokens: a new id is remembered (the oldest forgotten past 512) and
  // adds all of it; a remembered one adds only its growth over the total counted before.
  Counted count(const QString& id, qint64 total);
  int size() const { return int(fila_.size()); }
  bool contains(const QString& id) const { return ids_.contains(id); }

 private:
  QHash<QString, qint64> ids_;
  std::deque<QString> fila_;
};
