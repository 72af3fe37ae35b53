// Owns the floating decision panel: one frameless, always-on-top panel on every desktop that shows
// the front pending decision without taking focus. Its place is one anchor point, the bottom centre
// of the panel, set by dragging and kept in "promptOverlay.anchor.v1" as "x,y" in bottom-left
// coordinates (origin bottom left, y up); the panel grows upward from it and stays inside the
// visible frame of its screen. The interaction runtime decides when it shows.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <functional>
#include <optional>

#include "kit/app_screen.h"
#include "decisions/denylist_check.h"

class AppState;
class Dictation;
class GestureController;
class HandEngine;
class KeyablePanel;
class PromptOverlayView;

class PromptOverlayController : public QObject {
  Q_OBJECT
 public:
  using ScreenFrames = AppScreen::ScreenFrames;

  static constexpr int slideInMs = 320;

  explicit PromptOverlayController(QObject* parent = nullptr);
  ~PromptOverlayController() override;

  void show(AppState* appState, HandEngine* handEngine, GestureController* gestureController, Dictation* dictation,
            DenylistCheck policy);
  void hide();
  void relayout();

  std::function<void()> onClose;
  std::function<void()> onStopAudio;
  std::function<void()> onShowCC;

  // The panel's frame for a fitting size: the anchor (Qt coordinates; none: 24 above the bottom
  // centre of the overlay screen's visible frame, or 400,40 without screens) is the
  // bottom centre; the frame stays 16 inside the visible frame, the left and bottom margins winning.
  static QRectF placedFrame(const QSizeF& fitting, std::optional<QPointF> anchor,
                            const QList<ScreenFrames>& screens, std::optional<qsizetype> currentScreen);
  // A frame off every visible frame is centred at the bottom of the overlay screen's.
  static QRectF clampedToVisibleScreen(const QRectF& frame, const QList<ScreenFrames>& screens,
                                       std::optional<qsizetype> currentScreen);
  // The frame moved wholly inside the work area of the screen that holds most of it (the current
  // screen when it lies on none); a frame larger than that area keeps its top left inside.
  static QRectF insideWorkArea(const QRectF& frame, const QList<ScreenFrames>& screens, std::optional<qsizetype> current);
  // The stored text of an anchor: shortest round-trip decimals, always with a fraction part.
  static QString anchorText(const QPointF& bottomLeftPoint);

  KeyablePanel* panel() const;
  PromptOverlayView* view() const;
  bool wantsVisible() const { return wantsVisible_; }
  QSize lastAnchorSize() const { return lastAnchorSize_; }

 private:
  void makePanel(AppState* appState, HandEngine* handEngine, GestureController* gestureController,
                 Dictation* dictation, DenylistCheck policy);
  void settleLayout();
  void slideInFromBottom();
  void panelDidMove();
  void setFrame(const QRect& frame);

  QPointer<KeyablePanel> panel_;
  QPointer<PromptOverlayView> view_;
  bool isProgrammaticMove_ = false;
  QSize lastAnchorSize_;
  std::optional<QPoint> lastPlacedPosition_;
  bool wantsVisible_ = false;
  int settleToken_ = 0;
};
