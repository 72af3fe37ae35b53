// The session float: one card's live terminal shown in a small panel above other windows, on
// every desktop, through a view of the panel's own; while it is up the card's grid view shows a
// placeholder, and the grid shows the terminal again when the panel closes. The process and its
// scrollback stay with the card throughout. One instance for the app. It places the panel at the fleet monitor's spine (or at the
// bottom-left corner of the primary screen while there is none), follows the spine until the user
// moves or sizes the panel, takes Ctrl+Shift+Escape as its close key, and closes itself when its
// card is closed or put to sleep. Frames are kept in bottom-left numbers (y upward) and converted
// only where they meet the window. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <optional>

#include "card/session_float_anchor.h"
#include "card/session_float_layout.h"
#include "cockpit/card_view_parts.h"

class GlobalHotKeys;
class QWidget;
class SessionFloatView;

class SessionFloatController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCloseKeyId = 3;
  static constexpr int kKeyboardAttempts = 8;

  // `hotKeys` defaults to the app's shared set.
  SessionFloatController(const CardViewParts& parts, std::function<void()> revealCockpit,
                         GlobalHotKeys* hotKeys = nullptr, QObject* parent = nullptr);
  ~SessionFloatController() override;

  // Where the fleet monitor's spine is; unset until the fleet monitor installs it.
  std::function<std::optional<SessionFloatAnchor>()> anchorProvider;

  // Floats card `id`; the floated card again closes the float, another card is floated instead.
  void open(const QUuid& id);
  // Shows the floated card's terminal in its card again: clears the layout's floated id and
  // removes the panel.
  void close();
  // After the fleet monitor laid itself out: follow the spine, or once placed by the user, only
  // stay inside the visible area.
  void relayoutIfNeeded();
  // Brings the float forward and gives its terminal the keyboard (after typing into it).
  void focusTerminal();
  // Closes the float and shows its card full-size in the cockpit.
  void openInCockpit();
  // Removes the panel without touching the layout's floated id.
  void tearDownPanel();

  // Grip and header gestures; points are global Qt coordinates.
  void beginResize(const QPointF& globalPoint);
  void dragResize(const QPointF& globalPoint);
  void endResize();
  void resetSize();
  void toggleMaximize();
  void setOpacity(double opacity);

  const CardViewParts& parts() const { return parts_; }
  QWidget* panel() const { return panel_; }
  SessionFloatView* view() const;
  SessionFloatLayout& layout() { return layout_; }
  int mountGeneration() const { return mountGeneration_; }
  bool hotKeyRegistered() const { return hotKeyRegistered_; }
  bool userPlaced() const { return userPlaced_; }
  // The panel's frame in bottom-left numbers (empty without a panel).
  QRectF frame() const;

  // Between bottom-left frames and Qt's window geometry.
  static QRect toQt(const QRectF& bottomLeftFrame);
  static QRectF fromQt(const QRect& qtFrame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makePanel(const QUuid& id);
  void wireView();
  void relayout();
  void keepOnScreen();
  void setFrame(const QRectF& frame);
  void applyUserFrame(const QRectF& frame);
  std::optional<SessionFloatAnchor> anchor() const;
  std::optional<QRectF> placement() const;
  QSizeF maximumSize() const;
  QRectF panelVisibleArea() const;
  void handKeyboard(const QUuid& id, int attempts);
  void bringForward();
  void panelMoved();
  void closeIfFloated();
  void installCloseKey();
  void removeCloseKey();
  bool isCloseKey(QObject* watched, QEvent* event) const;
  void cardsChanged();

  CardViewParts parts_;
  std::function<void()> revealCockpit_;
  GlobalHotKeys* hotKeys_;
  SessionFloatLayout layout_;
  QPointer<QWidget> panel_;
  QPointer<SessionFloatView> view_;
  // The card this panel shows: the panel goes when the layout's floated id stops naming it.
  std::optional<QUuid> shownCard_;
  bool hotKeyRegistered_ = false;
  bool localCloseKey_ = false;
  std::optional<SessionFloatAnchor> cachedAnchor_;
  int mountGeneration_ = 0;
  bool userPlaced_ = false;
  // The last geometry this controller gave the window: a move event that lands there is ours.
  QRect lastSetFrame_;
  bool isResizing_ = false;
  std::optional<std::pair<QPointF, QRectF>> resizeStart_;  // mouse and frame, bottom-left numbers
  std::optional<QRectF> frameBeforeMaximize_;
};
