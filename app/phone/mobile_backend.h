// What the phone routes need of the app, reached from the network thread. Each call returns at
// once and answers through its callback later, from any thread; the app's implementation does
// its work on the main thread (MobileServer), a fuzzer's in memory.
#pragma once

#include <QByteArray>
#include <QUuid>
#include <functional>
#include <optional>

#include "phone/mobile_decision_resolution.h"
#include "phone/mobile_fleet_snapshot.h"

class MobileBackend {
 public:
  virtual ~MobileBackend() = default;

  // None once the app's side is gone.
  virtual void snapshot(std::function<void(std::optional<MobileFleetSnapshot>)> done) = 0;
  virtual void reportInsights(std::function<void(std::optional<MobileReportInsights>)> done) = 0;
  // The status to answer: 404, 400, 403 or 200 (MobileDecisionDelivery::apply); 401 when gone.
  virtual void resolve(const QUuid& id, const MobileDecisionResolution& resolution, std::function<void(int)> done) = 0;
  // A live connection of run `generation` began or ended.
  virtual void liveBegan(quint64 generation) = 0;
  virtual void liveEnded(quint64 generation) = 0;
  // A lockout of the wrong-token limit, for the diagnostic log.
  virtual void lockedOut(const QByteArray& address) = 0;
};
