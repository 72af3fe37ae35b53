// The one-line strip at the foot of the navigator: on the left the memory and CPU of all the
// cockpit's card processes, on the right (while the vendor's usage is on) its mark and the plan
// session's percentage. A click opens the usage list in a popup above the strip; a click while it
// is open closes it.
//
// Main thread only. It follows the live sessions' samples and the usage store's signals, with no
// timer of its own for its figures. After a change, and when the popup opens or closes, it writes
// a "usage_footer" diagnostic event (its centre on the screen, its texts, the popup's state) once
// the layout has settled, for desktop tests.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "navigation/navigator_cockpit_parts.h"

class NavigatorUsagePopover;
class QLabel;
class UsageStore;

class NavigatorUsageFooter : public QWidget {
  Q_OBJECT
 public:
  NavigatorUsageFooter(const NavigatorCockpitParts& cockpit, UsageStore* usage, QWidget* parent = nullptr);
  ~NavigatorUsageFooter() override;

  QString fleetText() const;
  // The plan part: absent while the vendor's usage is off.
  bool showsMark() const;
  QString percentText() const;
  NavigatorUsagePopover* popover() const;
  bool popoverOpen() const;

  void refresh();
  // The usage store, when it comes after the strip was made (the cockpit window gets it once
  // shown); a popup of the former store is closed and dropped.
  void setUsage(UsageStore* usage);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggle();
  void followUsage();
  void logFooter() const;

  NavigatorCockpitParts cockpit_;
  QPointer<UsageStore> usage_;
  QLabel* fleet_ = nullptr;
  QWidget* plan_ = nullptr;
  QLabel* percent_ = nullptr;
  QPointer<NavigatorUsagePopover> popover_;
  bool hovering_ = false;
  // The texts last put on screen; none before the first refresh.
  struct Shown {
    QString fleet;
    bool hasFleet = false;
    bool planShown = false;
    QString percent;
    bool hasPercent = false;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;
  QTimer logTimer_;
};
