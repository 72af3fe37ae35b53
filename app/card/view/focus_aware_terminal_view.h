// A card's terminal: the local-process terminal view plus what the cockpit needs around it —
// mouse selection even while the program reports the mouse (auto-scroll at the edges, copy on
// release), file and image drops, a context menu supplied from outside, typing on behalf of the
// user or the agent, and the one write path where a supervised card's slash-command guard sits.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/terminal/view/local_process_terminal_view.h"
#include "tendrel/tendrel_command.h"
#include "tendrel/tendrel_line_buffer.h"

class QMenu;
class QMimeData;

// Receives the context menu's note actions.
class TerminalMenuTarget : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  std::function<void()> onAddNote;
  std::function<void()> onOpenNotes;
 public Q_SLOTS:
  void addNote() { if (onAddNote) onAddNote(); }
  void openNotes() { if (onOpenNotes) onOpenNotes(); }
};

class FocusAwareTerminalView : public LocalProcessTerminalView {
  Q_OBJECT
 public:
  static constexpr int edgeScrollMargin = 24;
  static constexpr int edgeScrollIntervalMs = 70;
  static constexpr int menuRowsBelowCursor = 16;

  explicit FocusAwareTerminalView(QWidget* parent = nullptr);
  ~FocusAwareTerminalView() override;

  std::function<void(bool)> onDropHover;
  std::function<void(bool)> onSelectionChange;
  std::function<void()> onUserSubmit;
  // Asked before a submit reaches the process; true holds it. Set for supervised cards only.
  std::function<bool(std::optional<TendrelCommand>)> onSubmitGuard;
  // Supplies the context menu; none (or no builder) shows no menu.
  std::function<QMenu*()> menuBuilder;

  TerminalMenuTarget* menuTarget() const { return menuTarget_; }

  // Types text without a carriage return, bracketed when the program asked for bracketed paste.
  void typeDropped(const QString& text);
  // typeDropped, then one carriage return after `submitAfter` seconds.
  void typeUserText(const QString& text, double submitAfter);
  // Emulator reset and redrawn, guard line emptied, authorisation withdrawn, drop hover off.
  void releaseSleepResources();
  // Lets exactly one wheel event reach the program while local selection is on.
  void liberarRodaPorUmEvento();
  // The next submit passes the guard unasked (the card's confirmation and keep-warm pings).
  void authorizeNextSubmit();
  void clearGuardLine() { guardBuffer_.clear(); }
  const QString& guardLine() const { return guardBuffer_.line(); }
  bool localSelectionMode() const { return selecionandoLocal_; }
  bool edgeScrolling() const { return dragScrollTimer_.isActive(); }

  // The one write path: every byte typed, pasted or sent from code.
  void send(QByteArrayView data) override;

  // The agent's slash-command menu below the cursor: up to 16 lines that begin with "/", each
  // row's name up to its first blank and the style of its first non-blank cell.
  TendrelLineBuffer::MenuReading readMenu() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool guardHolds(QByteArrayView data);
  std::optional<TendrelCommand> commandAtSubmit(const TendrelSubmission& submission) const;
  void enterLocalSelection();
  void leaveLocalSelection();
  void updateEdgeScroll(const QPoint& position);
  void stopEdgeScroll();
  void onEdgeScrollTick();
  void tellDropHover(bool hovering);

  TendrelLineBuffer guardBuffer_;
  bool authorizedSubmit_ = false;
  TerminalMenuTarget* menuTarget_;
  bool selecionandoLocal_ = false;
  QTimer dragScrollTimer_;
  int dragScrollDirection_ = 0;  // -1 up (older lines), +1 down
  std::optional<QPoint> lastDragPosition_;
};
