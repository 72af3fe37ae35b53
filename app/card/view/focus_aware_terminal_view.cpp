#include "card/view/focus_aware_terminal_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "kit/toaster.h"
#include "card/terminal_drop.h"
#include "kit/localization_manager.h"

FocusAwareTerminalView::FocusAwareTerminalView(CardTerminal& terminal, QWidget* parent)
    : TerminalView(terminal, parent), terminal_(&terminal), menuTarget_(new TerminalMenuTarget(this)) {
  setAcceptDrops(true);
  dragScrollTimer_.setInterval(edgeScrollIntervalMs);
  connect(&dragScrollTimer_, &QTimer::timeout, this, &FocusAwareTerminalView::onEdgeScrollTick);
  connect(this, &TerminalView::selectionChanged, this, [this] {
    if (!hasSelection() && selecionandoLocal_) leaveLocalSelection();
    if (terminal_) terminal_->setSelection(this, selection());
  });
}

// The card terminal forgets this view's selection when the view leaves it.
FocusAwareTerminalView::~FocusAwareTerminalView() = default;

void FocusAwareTerminalView::liberarRodaPorUmEvento() {
  if (!selecionandoLocal_ || allowMouseReporting()) return;
  setAllowMouseReporting(true);
  QPointer<FocusAwareTerminalView> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->selecionandoLocal_) self->setAllowMouseReporting(false);
  });
}

// ---- local selection and edge scrolling

void FocusAwareTerminalView::enterLocalSelection() {
  if (!selecionandoLocal_) setAllowMouseReporting(false);
  selecionandoLocal_ = true;
}

void FocusAwareTerminalView::leaveLocalSelection() {
  selecionandoLocal_ = false;
  setAllowMouseReporting(true);
  stopEdgeScroll();
}

void FocusAwareTerminalView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) enterLocalSelection();
  TerminalView::mousePressEvent(event);
}

void FocusAwareTerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    TerminalView::mouseMoveEvent(event);
    return;
  }
  enterLocalSelection();
  TerminalView::mouseMoveEvent(event);
  updateEdgeScroll(event->position().toPoint());
}

void FocusAwareTerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    TerminalView::mouseReleaseEvent(event);
    return;
  }
  enterLocalSelection();
  stopEdgeScroll();
  TerminalView::mouseReleaseEvent(event);
  if (hasSelection()) {
    // As in X terminals, a mouse selection is the primary selection only: the clipboard keeps
    // what the user copied, and the card's copy command puts the selection there.
    const QString text = selectedText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!text.isEmpty() && clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
  } else if (selecionandoLocal_) {
    leaveLocalSelection();
  }
}

void FocusAwareTerminalView::updateEdgeScroll(const QPoint& position) {
  lastDragPosition_ = position;
  int direction = 0;
  if (position.y() < edgeScrollMargin) direction = -1;
  else if (position.y() > height() - edgeScrollMargin) direction = 1;
  if (direction == 0) {
    stopEdgeScroll();
    return;
  }
  dragScrollDirection_ = direction;
  if (!dragScrollTimer_.isActive()) dragScrollTimer_.start();
}

void FocusAwareTerminalView::stopEdgeScroll() {
  dragScrollTimer_.stop();
  dragScrollDirection_ = 0;
  lastDragPosition_.reset();
}

void FocusAwareTerminalView::onEdgeScrollTick() {
  if (dragScrollDirection_ < 0) scrollUp(1);
  else if (dragScrollDirection_ > 0) scrollDown(1);
  if (!lastDragPosition_) return;
  // Replay the last drag so the selection follows the scrolled text.
  const QPointF local(*lastDragPosition_);
  QMouseEvent replay(QEvent::MouseMove, local, mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  TerminalView::mouseMoveEvent(&replay);
}

// ---- context menu

void FocusAwareTerminalView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = menuBuilder ? menuBuilder() : nullptr;
  if (!menu) {
    event->ignore();
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

// ---- drops

void FocusAwareTerminalView::tellDropHover(bool hovering) {
  if (terminal_) terminal_->setDropHovering(hovering);
}

void FocusAwareTerminalView::dragEnterEvent(QDragEnterEvent* event) {
  const bool accepted = event->mimeData() && TerminalDrop::accepts(*event->mimeData());
  tellDropHover(accepted);
  if (accepted) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void FocusAwareTerminalView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() && TerminalDrop::accepts(*event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void FocusAwareTerminalView::dragLeaveEvent(QDragLeaveEvent* event) {
  tellDropHover(false);
  event->accept();
}

void FocusAwareTerminalView::dropEvent(QDropEvent* event) {
  tellDropHover(false);
  if (!event->mimeData()) {
    event->ignore();
    return;
  }
  const TerminalDrop::Outcome outcome = TerminalDrop::resolve(*event->mimeData());
  if (const auto* text = std::get_if<TerminalDrop::Text>(&outcome)) {
    if (terminal_) terminal_->typeDropped(text->value);
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  if (std::holds_alternative<TerminalDrop::Unsupported>(outcome))
    Toaster::shared().show(localized(QStringLiteral("Terminal Drop Unsupported")), Toaster::Style::error);
  event->ignore();
}
