// Drag select: a full-screen panel over the overlay screen on which the user drags a rectangle
// with the mouse; the rectangle (screen points, origin at its top-left, y down) or nothing goes to
// the completion, exactly once. A drag under 5 × 5 points, or Escape, gives nothing. The panel
// never takes the focus: Escape comes from the runtime's key grab, and a local filter takes it
// when a window of ours has the focus. A new panel is made for each selection. The completion
// runs once the panel is off the screen and the screen beneath has repainted, so a capture that
// follows shows the screen and not the dimming. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

class DragSelectView;
class QWidget;

class DragSelectController : public QObject {
  Q_OBJECT
 public:
  static constexpr double minimumSide = 5;

  using Completion = std::function<void(std::optional<QRectF>)>;

  explicit DragSelectController(QObject* parent = nullptr);
  ~DragSelectController() override;

  // Whether translucent windows are composited, and how a still of the screen is taken where
  // they are not; the composition root points them at the X11 watch and the capture.
  std::function<bool()> composited = [] { return true; };
  std::function<void(std::function<void(std::optional<QImage>)>)> captureStill;
  // How long the server gets to repaint below the panel before the completion runs.
  int settleMs = 100;

  bool isActive() const { return active_; }
  QWidget* panel() const;
  DragSelectView* view() const { return view_; }

  // Starts a selection on the overlay screen; ignored while one runs or without a screen (the
  // completion is then never called).
  void present(Completion completion);
  // Ends the running selection; a second call is ignored.
  void finish(std::optional<QRectF> rect);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void selected(QRectF rect);

  bool active_ = false;
  Completion onFinish_;
  QPointer<QWidget> panel_;
  DragSelectView* view_ = nullptr;
  bool escFilterInstalled_ = false;
};
