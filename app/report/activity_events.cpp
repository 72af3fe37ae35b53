#include "report/activity_events.h"

ActivityEvents::ActivityEvents() : data_(std::make_shared<Data>()) {}

ActivityEvent ActivityEvents::at(qsizetype i) const {
  const Block& block = *data_->blocks[static_cast<std::size_t>(i >> kBlockShift)];
  const qsizetype slot = i & (kBlockRows - 1);
  const quint32 shape = block.shape[slot];
  ActivityEvent event = data_->shapes[shape & ~kTakesAt];
  if (shape & kTakesAt) event.at = block.at[slot];
  return event;
}

std::optional<double> ActivityEvents::moment(qsizetype i) const {
  const Block& block = *data_->blocks[static_cast<std::size_t>(i >> kBlockShift)];
  const qsizetype slot = i & (kBlockRows - 1);
  const quint32 shape = block.shape[slot];
  if (shape & kTakesAt) return block.at[slot];
  return data_->shapes[shape].moment();
}

const QString& ActivityEvents::rawKind(qsizetype i) const {
  const Block& block = *data_->blocks[static_cast<std::size_t>(i >> kBlockShift)];
  return data_->shapes[block.shape[i & (kBlockRows - 1)] & ~kTakesAt].rawKind;
}

QList<ActivityEvent> ActivityEvents::toList() const {
  QList<ActivityEvent> list;
  list.reserve(count_);
  for (qsizetype i = 0; i < count_; ++i) list << at(i);
  return list;
}

bool operator==(const ActivityEvents& a, const QList<ActivityEvent>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!(a.at(i) == b.at(i))) return false;
  return true;
}

quint32 ActivityEvents::addShape(ActivityEvent shape) {
  shape.at.reset();
  data_->shapes.push_back(std::move(shape));
  return static_cast<quint32>(data_->shapes.size() - 1);
}

void ActivityEvents::append(quint32 shape, double at) { appendRow(shape | kTakesAt, at); }

void ActivityEvents::appendWhole(ActivityEvent event) {
  data_->shapes.push_back(std::move(event));
  appendRow(static_cast<quint32>(data_->shapes.size() - 1), 0);
}

void ActivityEvents::appendRow(quint32 shape, double at) {
  const qsizetype slot = count_ & (kBlockRows - 1);
  if (slot == 0) data_->blocks.push_back(std::make_unique_for_overwrite<Block>());
  Block& block = *data_->blocks.back();
  block.at[slot] = at;
  block.shape[slot] = shape;
  ++count_;
}
