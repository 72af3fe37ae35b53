// A row of tiny squares, one per recent five-hour session window, coloured by the highest quota
// percentage the window reached, oldest first, with the running window last and outlined. Each
// pip has its own tooltip. With no windows and no current reading it takes no space.
#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "usage/quota_history_stats.h"

class UsageWindowPips : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 5;
  static constexpr int kGap = 2;

  struct Pip {
    std::optional<QColor> fill;  // none for a percentage that is not a finite number: drawn empty
    bool current = false;
    QString help;
  };

  UsageWindowPips(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent,
                  std::optional<int> maxCount, QWidget* parent = nullptr);

  // Shows new windows and a new current reading in place, with the same most count.
  void setWindows(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent);

  const QList<Pip>& pips() const { return pips_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void fill(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent);

  std::optional<int> maxCount_;
  QList<Pip> pips_;
};
