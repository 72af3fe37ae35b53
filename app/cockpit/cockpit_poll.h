// Who keeps the cockpit ticking and how often: the poll holders, the ticker they keep running (a
// tick every two seconds while something visible holds the poll, else every five), the navigator's
// clock that each visible tick advances, and the supervisor's hold on the poll while a supervised
// card's cache is worth keeping warm.
//
// Main thread only. `pollHolders` notifies on every acquire and release, the other properties
// when they change. The first holder restores the cockpit file and starts the ticker; the last
// one to leave stops it (a tick in progress still finishes).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "cockpit/cockpit_clock.h"

class CardRegistry;
class LiveMatching;
class PollTicker;

class CockpitPoll : public QObject {
  Q_OBJECT
 public:
  // Who keeps the ticker running.
  enum class PollHolder { cockpitWindow, fleetMonitor, tendrel, mobileClients };
  static constexpr std::array<PollHolder, 4> allPollHolders{PollHolder::cockpitWindow, PollHolder::fleetMonitor,
                                                            PollHolder::tendrel, PollHolder::mobileClients};
  // "cockpit", "monitor", "tendrel", "mobile".
  static QString rawValue(PollHolder holder);
  static std::optional<PollHolder> pollHolderFromRaw(const QString& raw);

  // Seconds between ticks while something visible holds the poll, and otherwise.
  static constexpr double kVisiblePollInterval = 2.0;
  static constexpr double kBackgroundPollInterval = 5.0;

  // What starting the ticker runs first: the restore.
  struct Duties {
    std::function<void()> beforeStart;
  };

  CockpitPoll(CardRegistry& registry, LiveMatching& live, const CockpitClock& clock, QObject* parent = nullptr);
  ~CockpitPoll() override;

  Duties duties;
  // Called after a tick that changed what the cockpit shows, while a visible holder holds the poll.
  std::function<void()> onResolved;

  const QSet<PollHolder>& pollHolders() const { return pollHolders_; }
  bool tickerRunning() const { return ticker_ != nullptr; }
  const QDateTime& navigatorClock() const { return navigatorClock_; }
  quint64 navigatorClockTick() const { return navigatorClockTick_; }

  void acquirePoll(PollHolder holder);
  void releasePoll(PollHolder holder);
  double pollSleepInterval() const;
  void stopTicker();
  // One tick of the pairing; `done` runs on the main thread once it has finished.
  void tick(std::function<void()> done);
  // The end of a tick: the navigator's clock while a visible holder holds the poll, then the
  // supervisor's hold.
  void finishTick(bool changed);
  // Holds the poll for the supervisor while a paired supervised card's cache is worth keeping warm.
  void syncTendrelPoll();

 Q_SIGNALS:
  void pollHoldersChanged();
  void tickerChanged();
  void navigatorClockChanged();
  void navigatorClockTickChanged();

 private:
  friend struct CockpitStoreProbe;
  void start();

  CardRegistry& cards_;
  LiveMatching& live_;
  const CockpitClock& clock_;
  QSet<PollHolder> pollHolders_;
  PollTicker* ticker_ = nullptr;  // a child of this part
  QDateTime navigatorClock_;
  quint64 navigatorClockTick_ = 0;
};
