// The last three closed five-hour usage windows as token-volume bars, the pauses between them
// (a clock with the pause's length, or a moon for a break longer than six hours), the running
// window's quota bar, and the time the next window starts. Built afresh from its inputs; it keeps
// no state and reads no store.
#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "kit/theme.h"
#include "usage/usage_window.h"

class UsageWindowStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPastCount = 3;
  static constexpr double kPastTrack = 34;
  static constexpr double kCurrentTrack = 40;
  static constexpr double kMinimumFill = 3;
  static constexpr double kBreakSeconds = 21600;
  static constexpr qint64 kWindowSeconds = 18000;

  // One item of the strip's row, as drawn.
  struct Item {
    enum class Kind { past, gap, current };
    Kind kind = Kind::past;
    double track = 0;  // the bar's width; 0 for a gap
    double fill = 0;   // the filled width; 0 draws the track alone
    std::optional<Theme::DynamicColor> fillColor;
    QString text;
    QString symbol;  // a gap's "clock" or "moon.zzz"
    QString help;
  };

  UsageWindowStrip(const QList<UsageWindow>& closedWindows, std::optional<double> currentPercent,
                   std::optional<QDateTime> currentResetsAt, const QDateTime& now, QWidget* parent = nullptr);

  bool isEmpty() const { return empty_; }
  bool hasHeader() const { return header_; }
  const QList<Item>& items() const { return items_; }
  // "Window Strip Next" and the reset's clock; empty without a reset time.
  QString nextText() const { return next_; }

 private:
  void build();

  bool empty_ = false;
  bool header_ = false;
  QList<Item> items_;
  QString next_;
};
