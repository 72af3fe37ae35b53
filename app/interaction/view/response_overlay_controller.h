// The floating answer panel at the bottom of the screen: a reply of the built-in chat or of an
// agent, rendered as markdown, with copy, stop-audio and close buttons and two numbered rows
// (follow up, close) that show the hands-free hold. It never takes the keyboard focus, takes
// clicks, shows on every desktop above other windows, and rises into place while fading in. The
// panel is made on the first show, 0.7 of the screen's available width wide for good, and is only
// hidden afterwards. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "interaction/view/response_overlay_model.h"

class LoupeModel;
class QWidget;
class ResponseOverlayView;

class ResponseOverlayController : public QObject {
  Q_OBJECT
 public:
  static constexpr int slideInMs = 300;
  static constexpr int widthWithoutScreen = 700;

  explicit ResponseOverlayController(LoupeModel* loupe = nullptr, QObject* parent = nullptr);
  ~ResponseOverlayController() override;

  ResponseOverlayModel& model() { return model_; }
  LoupeModel* loupe() const { return loupe_; }

  std::function<void()> onClose;
  std::function<void()> onCopy;
  std::function<void()> onMute;
  std::function<void()> onFollowUp;

  // Shows `text` (replacing any shown one) and replays the slide-in.
  void show(const QString& text);
  void hide();
  void setHold(double progress, int option);
  // The panel exists and is visible.
  bool isShowing() const;
  // The copy button's step: the shown text, its secrets masked, on the clipboard, and a toast.
  void copyText();

  // The panel's width for an available width: 0.7 of it, rounded.
  static int panelWidth(int availableWidth);
  // Where a panel of `fitting` size sits on a screen's available geometry: centred, its bottom 24
  // above the bottom, at most the width less 32, its top never above the top plus 16.
  static QRect placedFrame(const QSize& fitting, const QRect& available);

  QWidget* panel() const;
  ResponseOverlayView* view() const { return view_; }

 private:
  void makePanel();
  std::optional<QRect> relayout();
  void slideIn(const QRect& target);

  ResponseOverlayModel model_;
  LoupeModel* loupe_;
  QPointer<QWidget> panel_;
  ResponseOverlayView* view_ = nullptr;
};
