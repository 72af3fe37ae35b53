// Owns the usage dashboard's floating panel: made on first use and kept for the app's life, sized
// to the dashboard and centred in the overlay screen's work area each time its content changes
// size (keeping its top-left corner once the user dragged it), faded in on each opening, ordered
// out by the dashboard's close button or Escape. Each opening gives it the keyboard, on the chosen
// range's button. Only a drag of the panel's background
// counts as the user moving it: window-manager move confirmations of our own frame changes do not.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

#include "usage/usage_advisor.h"

class QPropertyAnimation;
class QScreen;
class QWidget;
class UsageOverlayView;
class UsageStore;

class UsageOverlayController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMargin = 24;
  static constexpr int kWidthWithoutScreen = 864;
  static constexpr int kWidestPanel = 940;

  explicit UsageOverlayController(QObject* parent = nullptr);
  ~UsageOverlayController() override;

  // Polls, loads the history, makes the panel once, lays it out at once and fades it in.
  void show(UsageStore& usage);

  std::function<void()> onClose;
  // How the dashboard's advisor asks the model; set before the first show.
  UsageAdvisor::Request advisorRequest;

  // 0.72 of the screen's work-area width, at most 940, rounded half away from zero; 864 without one.
  static int panelWidth(QScreen* screen);
  static int panelWidth(std::optional<double> visibleWidth);
  // Where a panel of `fitting` size goes in `visible`: centred, or with its top-left kept at
  // `movedTo`, then kept 24 inside the edges (the bottom and left edges win).
  static QRect place(const QRect& visible, QSize fitting, std::optional<QPoint> movedTo);

  QWidget* panel() const { return panel_; }
  UsageOverlayView* view() const { return view_; }
  bool userMoved() const { return userMoved_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makePanel(UsageStore& usage);
  void relayout(bool animated);
  void scheduleRelayout();
  void fadeIn();
  void close();

  QWidget* panel_ = nullptr;
  UsageOverlayView* view_ = nullptr;
  UsageStore* usage_ = nullptr;
  QPropertyAnimation* frameAnimation_ = nullptr;
  QPropertyAnimation* fade_ = nullptr;
  bool userMoved_ = false;
  bool relayoutPending_ = false;
  std::optional<QPoint> dragOffset_;  // the manual drag, when the window manager's move is refused
};
