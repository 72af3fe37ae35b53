#include "settings/model_probe.h"

#include <QPointer>

#include "kit/text/outside_text.h"

ModelProbe::ModelProbe(Tester tester, QObject* parent) : QObject(parent), tester_(std::move(tester)) {}

void ModelProbe::test(const QString& model) {
  phase_ = Phase::running;
  model_ = model;
  message_.clear();
  const std::uint64_t generation = ++latest_;
  Q_EMIT changed();
  QPointer<ModelProbe> self(this);
  tester_(model, this, [self, generation](bool ok, const QString& text) {
    if (self) self->finish(generation, ok, text);
  });
}

void ModelProbe::finish(std::uint64_t generation, bool ok, const QString& text) {
  if (generation != latest_) return;
  phase_ = ok ? Phase::ok : Phase::failed;
  message_ = ok ? QString() : OutsideText::oneLine(text);
  Q_EMIT changed();
}

void ModelProbe::reset() {
  if (phase_ == Phase::idle) return;
  phase_ = Phase::idle;
  message_.clear();
  Q_EMIT changed();
}

ModelProbe::Shown ModelProbe::shownFor(const QString& chosenModel) const {
  switch (phase_) {
    case Phase::idle: return Shown::nothing;
    case Phase::running: return Shown::testing;
    case Phase::ok: return model_ == chosenModel ? Shown::works : Shown::nothing;
    case Phase::failed: return model_ == chosenModel ? Shown::failed : Shown::nothing;
  }
  return Shown::nothing;
}
