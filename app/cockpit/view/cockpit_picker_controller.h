// The send-to picker: a full-screen panel over the overlay screen that offers every work group
// with running members and every running card as a numbered card. The user picks one by click, by
// number key, or by holding the circle pose on it until the ring fills; a wave or Escape cancels.
// The runtime presents it, feeds it each camera frame's hand and routes digits and Escape to it
// (the panel never takes the focus, so keys come from the key grabs; a local filter also takes
// Escape when a window of ours has the focus). `now` is always the caller's clock, in seconds.
// Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

#include "bridge/send_destination.h"
#include "cockpit/cockpit_picker_model.h"

class CockpitPickerView;
class CockpitStore;
class QWidget;

class CockpitPickerController : public QObject {
  Q_OBJECT
 public:
  static constexpr double dwellDuration = 1.5;
  static constexpr double settle = 0.25;
  static constexpr double holdGrace = 0.4;
  static constexpr double hoverCommit = 0.08;

  explicit CockpitPickerController(QObject* parent = nullptr);
  ~CockpitPickerController() override;

  // Where the entries come from; none (or a null store) offers nothing.
  std::function<CockpitStore*()> storeProvider;
  // Whether translucent windows are composited (else the panel paints a still of the screen), and
  // how that still is taken; the composition root points them at the X11 watch and the capture.
  std::function<bool()> composited = [] { return true; };
  std::function<void(std::function<void(std::optional<QImage>)>)> captureStill;
  // The clock the panel's own opening uses for its settle time (the runtime's clock).
  std::function<double()> clock = [] { return 0.0; };

  CockpitPickerModel& model() { return model_; }
  const CockpitPickerModel& model() const { return model_; }
  bool isOpen() const { return model_.isOpen; }
  QWidget* panel() const;
  CockpitPickerView* view() const { return view_; }

  // Builds the entries and shows the panel; true only when it was shown. With no entry it says
  // "No Cockpit Session" and cancels; with one it picks it at once, showing nothing.
  bool present(const QString& title, bool cameraOn, std::function<void(SendDestination)> onPick,
               std::function<void()> onCancel);
  // One frame of hand input; true only when it closed the panel for `closeRequested`.
  bool update(bool heldRaw, bool confirmRaw, std::optional<QPointF> aim, bool closeRequested, double now);
  void cancel(const QString& reason);
  // An Escape press seen on the raw key stream, taken by our grab or not. While another client
  // holds the keyboard the grab never fires, so the panel cancels with "esc" once the grab has
  // had `grabbedEscapeWindowMs` to take the press first (a taken press already closed it, and its
  // repeats stay swallowed; cancelling at once would hand that press to a waiting prompt).
  void escapeNoticed();
  static constexpr int grabbedEscapeWindowMs = 250;
  // Why the last opening was cancelled ("esc", "wave", …); empty after a pick.
  const QString& lastCancelReason() const { return lastCancelReason_; }
  void pick(int index);
  void pickNumber(int number);
  // The mouse entered a card (or left every card).
  void mouseHover(std::optional<int> index);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showPanel(const QRect& screen);
  void close();

  CockpitPickerModel model_;
  QPointer<QWidget> panel_;
  CockpitPickerView* view_ = nullptr;
  bool escFilterInstalled_ = false;
  std::function<void(SendDestination)> onPick_;
  std::function<void()> onCancel_;
  QRectF screenFrame_;
  int showing_ = 0;  // bumps per opening, so a late still or Escape of an earlier one is dropped
  QString lastCancelReason_;

  static constexpr double distantPast = -std::numeric_limits<double>::infinity();
  double lastHeld_ = distantPast;
  std::optional<int> confirmTarget_;
  std::optional<double> dwellStart_;
  std::optional<int> hoverPending_;
  double hoverPendingAt_ = distantPast;
  std::optional<QPointF> gestureEMA_;
  double armAt_ = distantPast;
};
