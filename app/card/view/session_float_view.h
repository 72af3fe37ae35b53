// The content of the session float: a rounded card with the session's name, an open-in-cockpit
// link and a close button over the card's live terminal, a footer with the close hint and an
// opacity slider, and the resize grip in the bottom-right corner. Gestures go back to the
// controller through the callbacks; size and opacity come from the shared layout. Built once per
// open: the font size is the one in force then, the name follows the session.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AgentTypedRunButton;
class CardScratchpad;
struct CardViewParts;
class CockpitSession;
class IconButton;
class QLabel;
class QSlider;
class SessionFloatGripView;
class SessionFloatLayout;
class TerminalHost;

class SessionFloatView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinimumColumnWidth = 320;
  static constexpr int kMinimumTerminalHeight = 160;

  SessionFloatView(CockpitSession* session, const CardViewParts& parts, SessionFloatLayout* layout, qreal fontSize,
                   int mountGeneration, QWidget* parent = nullptr);

  std::function<void()> onOpenCockpit;
  std::function<void()> onClose;
  std::function<void(QPointF globalPoint)> onResizeBegin;
  std::function<void(QPointF globalPoint)> onResizeDrag;
  std::function<void()> onResizeEnd;
  std::function<void()> onResizeReset;
  std::function<void(double)> onOpacityChange;
  std::function<void()> onToggleMaximize;

  // The card's id in upper case, "-" and the open count: a new one each open.
  static QString terminalIdentity(const CockpitSession& session, int mountGeneration);

  TerminalHost* host() const { return host_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* openCockpitLink() const { return link_; }
  IconButton* closeButton() const { return close_; }
  QSlider* opacitySlider() const { return slider_; }
  SessionFloatGripView* grip() const { return grip_; }
  QWidget* header() const { return header_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeHeader();
  QWidget* makeTerminal(const CardViewParts& parts, qreal fontSize, int mountGeneration);
  QWidget* makeFooter();
  void showName();
  void placeOverlays();
  bool headerEvent(QEvent* event);

  QPointer<CockpitSession> session_;
  SessionFloatLayout* layout_;
  QWidget* header_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* link_ = nullptr;
  IconButton* close_ = nullptr;
  TerminalHost* host_ = nullptr;
  AgentTypedRunButton* runButton_ = nullptr;
  CardScratchpad* scratchpad_ = nullptr;
  QSlider* slider_ = nullptr;
  SessionFloatGripView* grip_ = nullptr;
  // The header drag's offset from the window's corner, when no window manager moves the window.
  std::optional<QPoint> dragOffset_;
};
