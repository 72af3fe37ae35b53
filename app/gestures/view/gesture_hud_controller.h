// The floating camera HUD: one frameless, always-on-top panel that never takes the focus, at the
// top right of the overlay screen, hosting the HUD view. The runtime calls `show` on every tick;
// the view is rebuilt only when the pending state (hasPending, hookConnected) changes, and never
// during a grip drag or a target edit. A click in the card's toggle zone shows or hides the resize
// grip; a press elsewhere on the background moves the panel. Without a compositor the panel is
// masked to the card and the shadow is left out. Main thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>
#include <utility>

class GestureController;
class GestureHUDView;
class HandEngine;
class HUDScale;
class QWidget;

class GestureHUDController : public QObject {
  Q_OBJECT
 public:
  explicit GestureHUDController(HUDScale* scale = nullptr, QObject* parent = nullptr);
  ~GestureHUDController() override;

  void show(HandEngine* handEngine, GestureController* gestureController, bool hasPending, bool hookConnected);
  void hide();
  bool isPanelVisible() const;
  bool isShown() const { return shown_; }
  bool hasPending() const { return lastParams_ ? lastParams_->first : false; }
  bool hookConnected() const { return lastParams_ ? lastParams_->second : true; }

  // The panel's default top-left corner (Qt global points): the card 16 points in from the
  // visible area's right edge and 257 points below its top, whatever the scale.
  QPointF topLeftPoint() const;
  // The overlay screen changed: an existing panel moves to the default place.
  void moveToDefaultPlace();
  // On (the default), the HUD is hidden from our own captures like every window of ours; off, it
  // stays in them (`keptWindows`).
  void setHideOnScreenShare(bool hide);
  bool hideOnScreenShare() const { return hideOnScreenShare_; }
  QSet<quint64> keptWindows() const;

  // Resizes the panel to `requested` (clamped so the panel fits the visible area), keeping the
  // card's top-left corner where it is.
  void applyScale(double requested);

  bool isTargetEditing() const { return targetEditing_; }
  bool isResizing() const { return resizing_; }
  QWidget* panel() const;
  GestureHUDView* view() const { return view_; }
  HUDScale& scale() const { return *scale_; }

  std::function<void()> onCloseCamera = [] {};
  // Whether translucent windows are composited (the composition root points it at the X11 watch).
  std::function<bool()> composited = [] { return true; };

 Q_SIGNALS:
  void changed();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void buildView(HandEngine* handEngine, GestureController* gestureController, bool hasPending, bool hookConnected);
  void applyMask();
  void cameraChanged();
  void endEditing();

  HUDScale* scale_;
  QPointer<QWidget> panel_;
  GestureHUDView* view_ = nullptr;
  QPointer<HandEngine> hands_;
  std::optional<std::pair<bool, bool>> lastParams_;
  bool shown_ = false;
  bool hideOnScreenShare_ = true;
  bool targetEditing_ = false;
  bool resizing_ = false;
  std::optional<QPointF> pressOrigin_;  // a press in the toggle zone, global
  std::optional<QPointF> movePress_;    // a press on the background that may start a move
};
