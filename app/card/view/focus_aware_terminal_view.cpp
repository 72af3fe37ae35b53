#include "card/view/focus_aware_terminal_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <QRegularExpression>

#include "kit/toaster.h"
#include "platform/terminal/bracketed_paste.h"
#include "card/terminal_drop.h"
#include "kit/localization_manager.h"

FocusAwareTerminalView::FocusAwareTerminalView(QWidget* parent)
    : LocalProcessTerminalView(parent), menuTarget_(new TerminalMenuTarget(this)) {
  setAcceptDrops(true);
  dragScrollTimer_.setInterval(edgeScrollIntervalMs);
  connect(&dragScrollTimer_, &QTimer::timeout, this, &FocusAwareTerminalView::onEdgeScrollTick);
  connect(this, &TerminalView::selectionChanged, this, [this] {
    if (!hasSelection() && selecionandoLocal_) leaveLocalSelection();
    if (onSelectionChange) onSelectionChange(hasSelection());
  });
}

FocusAwareTerminalView::~FocusAwareTerminalView() {
  onDropHover = nullptr;
  onSelectionChange = nullptr;
}

namespace {

qint64 colorKey(const TerminalColor& color) {
  return (qint64(color.kind) << 24) | (qint64(color.red) << 16) | (qint64(color.green) << 8) | color.blue;
}

// Colours and style flags of a cell folded into one comparable number.
qint64 styleKey(const TerminalCellStyle& style) {
  const qint64 flags = qint64(style.underline) | (qint64(style.bold) << 2) | (qint64(style.italic) << 3) |
                       (qint64(style.blink) << 4) | (qint64(style.reverse) << 5) | (qint64(style.strike) << 6);
  return (colorKey(style.foreground) << 33) | (colorKey(style.background) << 7) | flags;
}

}  // namespace

// ---- typing

void FocusAwareTerminalView::typeDropped(const QString& text) {
  if (surface().bracketedPasteMode())
    send(BracketedPaste::wrapped(text.toUtf8()));
  else
    send(text.toUtf8());
}

void FocusAwareTerminalView::typeUserText(const QString& text, double submitAfter) {
  typeDropped(text);
  QPointer<FocusAwareTerminalView> self(this);
  QTimer::singleShot(int(submitAfter * 1000), this, [self] {
    if (self) self->send(QByteArrayView("\r"));
  });
}

void FocusAwareTerminalView::authorizeNextSubmit() { authorizedSubmit_ = true; }

void FocusAwareTerminalView::releaseSleepResources() {
  surface().reset();
  update();
  guardBuffer_.clear();
  authorizedSubmit_ = false;
  tellDropHover(false);
}

void FocusAwareTerminalView::liberarRodaPorUmEvento() {
  if (!selecionandoLocal_ || allowMouseReporting()) return;
  setAllowMouseReporting(true);
  QPointer<FocusAwareTerminalView> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->selecionandoLocal_) self->setAllowMouseReporting(false);
  });
}

// ---- the write path

void FocusAwareTerminalView::send(QByteArrayView data) {
  if (guardHolds(data)) return;
  if (data.size() <= 2 && data.contains('\r') && onUserSubmit) onUserSubmit();
  LocalProcessTerminalView::send(data);
}

bool FocusAwareTerminalView::guardHolds(QByteArrayView data) {
  // The mirror is kept for every card: a keep-warm ping must not merge with an unsent line.
  const TendrelSubmission submission = guardBuffer_.feed(data);
  if (!onSubmitGuard) {
    if (submission.isSubmit()) guardBuffer_.clear();
    return false;
  }
  if (authorizedSubmit_) {
    if (submission.isSubmit()) {
      authorizedSubmit_ = false;
      guardBuffer_.clear();  // the line went out
    }
    return false;
  }
  if (!submission.isSubmit()) return false;
  if (onSubmitGuard(commandAtSubmit(submission))) return true;
  guardBuffer_.clear();
  return false;
}

std::optional<TendrelCommand> FocusAwareTerminalView::commandAtSubmit(const TendrelSubmission& submission) const {
  if (const auto highlighted = readMenu().selectedRow) return TendrelCommands::fromRawValue(highlighted->trimmed());
  if (submission.command) return submission.command;
  return TendrelLineBuffer::commandOnScreenLine(surface().rowText(surface().cursorPosition().y()));
}

TendrelLineBuffer::MenuReading FocusAwareTerminalView::readMenu() const {
  const TerminalSurface& screen = surface();
  const int cursorRow = screen.cursorPosition().y();
  QList<std::pair<QString, qint64>> rows;
  for (int row = cursorRow + 1; row < screen.rows() && row <= cursorRow + menuRowsBelowCursor; ++row) {
    QString text = screen.rowText(row);
    text.remove(QChar(u'\0'));
    text = text.trimmed();
    if (!text.startsWith(QLatin1Char('/'))) continue;
    const qsizetype space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = space < 0 ? text : text.left(space);
    const std::vector<TerminalCell> cells = screen.rowCells(row);
    qint64 style = 0;
    for (const TerminalCell& cell : cells) {
      if (cell.isBlank()) continue;
      style = styleKey(cell.style);
      break;
    }
    rows.append({name, style});
  }
  return {TendrelLineBuffer::selectedRow(rows)};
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
  LocalProcessTerminalView::mousePressEvent(event);
}

void FocusAwareTerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    LocalProcessTerminalView::mouseMoveEvent(event);
    return;
  }
  enterLocalSelection();
  LocalProcessTerminalView::mouseMoveEvent(event);
  updateEdgeScroll(event->position().toPoint());
}

void FocusAwareTerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    LocalProcessTerminalView::mouseReleaseEvent(event);
    return;
  }
  enterLocalSelection();
  stopEdgeScroll();
  LocalProcessTerminalView::mouseReleaseEvent(event);
  if (hasSelection()) {
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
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
  LocalProcessTerminalView::mouseMoveEvent(&replay);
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
  if (onDropHover) onDropHover(hovering);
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
    typeDropped(text->value);
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  if (std::holds_alternative<TerminalDrop::Unsupported>(outcome))
    Toaster::shared().show(localized(QStringLiteral("Terminal Drop Unsupported")), Toaster::Style::error);
  event->ignore();
}
