// Two-hand frame select. OK hands shape a rectangle on a full-screen, click-through overlay that
// dims everything around it; when no OK hand has been seen for 0.18 s the rectangle is confirmed
// and a numbered options card slides in at a remembered place ("frameSelect.optionsAnchor.v1",
// the card's bottom centre in y-up coordinates), from where the runtime sends the
// region. It can also open already confirmed (a grabbed region or text) or in talk mode, straight
// in the caption phase. Escape cancels: on our own windows it is consumed (while the caption is
// being edited it only ends the editing); pressed in another application it is told by the key
// layer's notices. The camera is never read here: the runtime hands over each frame's hands.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <functional>
#include <optional>

#include "gestures/frame_hand.h"
#include "kit/app_screen.h"
#include "screen/frame_corners.h"
#include "screen/frame_select_model.h"

class CropOptionsView;
class FrameDecorationView;
class KeyablePanel;
class QPropertyAnimation;
class QWidget;

class FrameSelectController : public QObject {
  Q_OBJECT
 public:
  static constexpr double confirmGrace = 0.18;
  static constexpr int slideInMs = 280;

  using ScreenFrames = AppScreen::ScreenFrames;

  explicit FrameSelectController(QObject* parent = nullptr);
  ~FrameSelectController() override;

  FrameSelectModel& model() { return model_; }
  const FrameSelectModel& model() const { return model_; }
  bool isActive() const { return model_.active(); }
  FrameSelectPhase phase() const { return model_.phase(); }
  bool isTyping() const { return model_.typing(); }

  // Monotonic seconds (the runtime sets its own clock).
  std::function<double()> now;
  std::function<void()> onStop;
  std::function<void(int)> onOption;
  std::function<void()> onCancel;
  std::function<void(bool)> onTypingChanged;

  void start(bool talk);
  void startConfirmed(std::optional<QRectF> rect, std::optional<QString> text);
  void stop();
  // One camera frame's hands; acts only while active and framing.
  void updateFraming(const QList<FrameHand>& hands);
  void setHold(double progress, const QString& label, int option);
  void resumeFraming();
  void beginTranscribing();
  void scheduleRelayoutOptions();
  void relayoutOptions();
  // The key layer saw Escape go to another application.
  void escapeNoticed();

  // The card's frame for its fitting size: `anchor` (Qt coordinates; none: 44 above the bottom
  // centre of the overlay screen's visible frame, or 400,44 without screens) is the
  // bottom centre; on a screen the card is at most its visible frame less 32 and stays 16 inside.
  static QRectF placedOptionsFrame(const QSizeF& fitting, std::optional<QPointF> anchor,
                                   const QList<ScreenFrames>& screens, std::optional<qsizetype> currentScreen);
  // The saved anchor, in bottom-left coordinates, when it reads as exactly two numbers.
  static std::optional<QPointF> savedOptionsAnchor();

  QWidget* panel() const;
  FrameDecorationView* decoration() const;
  KeyablePanel* optionsPanel() const;
  CropOptionsView* optionsView() const;
  bool optionsShown() const { return optionsShown_; }
  QSize lastOptionsAnchorSize() const { return lastOptionsAnchorSize_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double currentTime() const;
  void resetState();
  void showPanel();
  void syncOptionsPanel();
  void makeOptionsPanel();
  void slideInOptions();
  void optionsPanelDidMove();
  void setOptionsFrame(const QRect& frame);
  void installEscMonitors();
  void removeEscMonitors();
  void cancelLater();
  void applyRect(bool anyLive);
  void applyMask();

  FrameSelectModel model_;
  FrameCorners corners_;
  std::optional<double> noLiveSince_;
  QPointer<QWidget> panel_;
  QPointer<FrameDecorationView> decoration_;
  QPointer<KeyablePanel> optionsPanel_;
  QPointer<CropOptionsView> optionsView_;
  bool optionsProgrammaticMove_ = false;
  bool optionsShown_ = false;
  QSize lastOptionsAnchorSize_;
  // Every place the controller itself put the card since the last placement: the window system's
  // notices of those moves arrive late and are no drag.
  QList<QPoint> ownPlacements_;
  QPointer<QPropertyAnimation> slideIn_;
  bool optionsRelayoutScheduled_ = false;
  bool escMonitorsInstalled_ = false;
};
