// Tells the debug log where the fleet monitor's card rows sit on the screen ("fleet_rows"), so
// that a desktop test can click a row (which floats its card) as a person does: for each row shown,
// top to bottom, `cardN` as "x,y,w,h" on the screen, `cardN-title` (the card's name) and
// `cardN-floated`, and `rows`, the count; a line with `rows="0"` once the body has closed. Logged
// once things have rested for a short while after rows show, hide or move, or the panel moves
// (`schedule`), not on every turn of a hover or a drag; a refresh of the rows (`refresh`) logs
// within that while too, however often refreshes come. A line is logged only when it differs
// from the last one (the list refreshes every second as its clocks move).
//
// Main thread only. Owned by the list it reports on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

class FleetRowsLog : public QObject {
 public:
  struct Row {
    const QWidget* view = nullptr;
    QString title;
    bool floated = false;
  };
  // `rows` gives the list's rows in display order; `list` is the widget that holds them.
  FleetRowsLog(QWidget* list, std::function<QList<Row>()> rows);

  // Logs again once nothing has asked for it for `kSettleMs`.
  void schedule();
  // The rows' contents may have changed (a refresh, which may come many times a second): logs
  // within `kSettleMs` unless a move is still settling; never put off further.
  void refresh();
  // A row made after the log was: its showing and moving count too.
  void watch(QWidget* row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void log();

  QWidget* list_;
  QPointer<QWidget> window_;  // the panel the list is in, once it has one
  std::function<QList<Row>()> rows_;
  QTimer* settle_;
  QString logged_;  // the fields of the last line, as text
  static constexpr int kSettleMs = 150;
};
