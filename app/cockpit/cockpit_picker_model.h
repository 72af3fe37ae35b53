// What the send-to picker shows: its entries and their card frames (panel points, origin at the
// covered screen's top-left, y down), the band headers, the hover, the hand's cursor and the
// dwell of a hand confirmation. The picker controller writes it; the view reads it and repaints
// on `changed`. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "cockpit/cockpit_picker_entry.h"

class CockpitPickerModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool isOpen = false;
  QList<CockpitPickerEntry> entries;
  QList<QRectF> frames;
  std::optional<QRectF> groupsHeader;
  std::optional<QRectF> sessionsHeader;
  double topInset = 0;
  std::optional<int> hoveredIndex;
  double dwellProgress = 0;
  bool isConfirming = false;
  std::optional<QPointF> gesturePoint;
  bool gestureAvailable = false;
  QString title;

  // The writer tells the view after each change; `hoverOnly` says that only the hover, the
  // hand's cursor or the dwell moved, so the view need not rebuild its cached backdrop.
  void notify(bool hoverOnly = false) { Q_EMIT changed(hoverOnly); }

 Q_SIGNALS:
  void changed(bool hoverOnly);
};
