// The records of a range of the activity log, held compactly. Most lines of a log repeat an
// earlier line but for their `at` (heartbeats, sightings, the phases of one session), so a record
// is kept as its moment and the index of one of the read's distinct records, its "shape": 12
// bytes a record instead of a whole ActivityEvent, and no memory of its own to fill. A month of a
// busy log is hundreds of thousands of records, and fresh memory is the dearest part of a read.
//
// Read-only once built and implicitly shared, so copies are cheap and may cross threads. Reading
// yields whole ActivityEvent values; it converts to a QList<ActivityEvent> where a list is wanted.
#pragma once

#include <QList>
#include <QtGlobal>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "report/activity_event.h"

class ActivityEvents {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ActivityEvent;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = ActivityEvent;

    const_iterator() = default;
    ActivityEvent operator*() const { return events_->at(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    friend class ActivityEvents;
    const_iterator(const ActivityEvents* events, qsizetype index) : events_(events), index_(index) {}
    const ActivityEvents* events_ = nullptr;
    qsizetype index_ = 0;
  };
  using value_type = ActivityEvent;
  using iterator = const_iterator;

  ActivityEvents();

  qsizetype size() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  // The record at `i` (0 <= i < size()), built from its shape.
  ActivityEvent at(qsizetype i) const;
  ActivityEvent operator[](qsizetype i) const { return at(i); }
  // The record's `at`, else its `from`, and its kind text, read without building the record.
  std::optional<double> moment(qsizetype i) const;
  const QString& rawKind(qsizetype i) const;
  ActivityEvent first() const { return at(0); }
  ActivityEvent last() const { return at(count_ - 1); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  QList<ActivityEvent> toList() const;
  operator QList<ActivityEvent>() const { return toList(); }  // NOLINT: a list wherever one is asked for

  friend bool operator==(const ActivityEvents& a, const QList<ActivityEvent>& b);
  friend bool operator==(const ActivityEvents& a, const ActivityEvents& b) { return a == b.toList(); }

  // Building, by the log's reader only, before the value is handed out.
  // A shape for records that take their `at` from their row; returns its index.
  quint32 addShape(ActivityEvent shape);
  // A record made of shape `shape` and moment `at`.
  void append(quint32 shape, double at);
  // A record kept whole.
  void appendWhole(ActivityEvent event);

 private:
  static constexpr int kBlockShift = 12;
  static constexpr qsizetype kBlockRows = qsizetype(1) << kBlockShift;
  // The top bit of a row's shape index says the row's moment is its `at`.
  static constexpr quint32 kTakesAt = 0x8000'0000u;
  // Rows in blocks of a fixed size, so that growing never copies or touches twice.
  struct Block {
    double at[kBlockRows];
    quint32 shape[kBlockRows];
  };
  struct Data {
    std::vector<ActivityEvent> shapes;
    std::vector<std::unique_ptr<Block>> blocks;
  };
  void appendRow(quint32 shape, double at);

  std::shared_ptr<Data> data_;
  qsizetype count_ = 0;
};
