#include "fleet/fleet_race_feed.h"

#include <QPointer>

#include "usage/session_token_tailer_worker.h"

FleetRaceFeed::FleetRaceFeed(Reader reader, QObject* parent) : QObject(parent), reader_(std::move(reader)) {
  if (reader_) return;
  worker_ = std::make_unique<SessionTokenTailerWorker>();
  reader_ = [worker = worker_.get()](const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now,
                                     std::function<void(Totals)> done) { worker->totals(refs, now, std::move(done)); };
}

FleetRaceFeed::~FleetRaceFeed() = default;

void FleetRaceFeed::update(const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now) {
  if (inFlight_) return;
  if (refs.isEmpty()) {
    if (totals_.isEmpty()) return;
    totals_.clear();
    if (onChanged) onChanged();
    return;
  }
  inFlight_ = true;
  ++requests_;
  QPointer<FleetRaceFeed> self(this);
  reader_(refs, now, [self](Totals totals) {
    if (self) self->answered(totals);
  });
}

void FleetRaceFeed::answered(const Totals& totals) {
  inFlight_ = false;
  if (totals == totals_) return;
  totals_ = totals;
  if (onChanged) onChanged();
}
