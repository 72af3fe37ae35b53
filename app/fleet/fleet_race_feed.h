// The token race's totals for the fleet monitor: one request at a time to a totals reader that
// runs off the main thread (by default a SessionTokenTailerWorker of its own), the last totals
// kept, and onChanged told when an answer differs from them. An answer that arrives after the feed
// is gone is dropped. Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "usage/session_token_tailer.h"
#include "usage/session_tokens.h"

class SessionTokenTailerWorker;

class FleetRaceFeed : public QObject {
  Q_OBJECT
 public:
  using Totals = QHash<QString, SessionTokens>;
  // Reads the totals of `refs` at `now` and calls `done` on the main thread.
  using Reader = std::function<void(const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now,
                                    std::function<void(Totals)> done)>;

  explicit FleetRaceFeed(Reader reader = {}, QObject* parent = nullptr);
  ~FleetRaceFeed() override;

  // Nothing while a request runs. No refs: the totals are emptied at once (onChanged when they
  // were not empty). Else one request starts.
  void update(const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now);

  const Totals& totals() const { return totals_; }
  bool inFlight() const { return inFlight_; }
  int requests() const { return requests_; }

  std::function<void()> onChanged;

 private:
  void answered(const Totals& totals);

  std::unique_ptr<SessionTokenTailerWorker> worker_;
  Reader reader_;
  Totals totals_;
  bool inFlight_ = false;
  int requests_ = 0;
};
