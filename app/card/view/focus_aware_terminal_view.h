// A view of a card's terminal (CardTerminal): the terminal view plus what the cockpit needs
// around it — mouse selection even while the program reports the mouse (auto-scroll at the
// edges, copy on release), file and image drops, and a context menu supplied from outside. Each
// host that shows the card makes its own; selection, scroll position and focus are the view's,
// and what it types or drops goes through the card terminal's write path, to which it also
// reports its selection and drop hover. Main thread only; deleted with its card terminal when
// that goes first.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "card/card_terminal.h"
#include "platform/terminal/view/terminal_view.h"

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

class FocusAwareTerminalView : public TerminalView {
  Q_OBJECT
 public:
  static constexpr int edgeScrollMargin = 24;
  static constexpr int edgeScrollIntervalMs = 70;

  FocusAwareTerminalView(CardTerminal& terminal, QWidget* parent = nullptr);
  ~FocusAwareTerminalView() override;

  CardTerminal& cardTerminal() const { return *terminal_; }

  // Supplies the context menu; none (or no builder) shows no menu.
  std::function<QMenu*()> menuBuilder;

  TerminalMenuTarget* menuTarget() const { return menuTarget_; }

  // Lets exactly one wheel event reach the program while local selection is on.
  void liberarRodaPorUmEvento();
  bool localSelectionMode() const { return selecionandoLocal_; }
  bool edgeScrolling() const { return dragScrollTimer_.isActive(); }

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
  void enterLocalSelection();
  void leaveLocalSelection();
  void updateEdgeScroll(const QPoint& position);
  void stopEdgeScroll();
  void onEdgeScrollTick();
  void tellDropHover(bool hovering);

  QPointer<CardTerminal> terminal_;  // gone only while its destructor deletes this view
  TerminalMenuTarget* menuTarget_;
  bool selecionandoLocal_ = false;
  QTimer dragScrollTimer_;
  int dragScrollDirection_ = 0;  // -1 up (older lines), +1 down
  std::optional<QPoint> lastDragPosition_;
};
