// TerminalView: keys, the input method, focus, the mouse and the wheel.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/terminal/terminal_key_encoder.h"
#include "platform/terminal/view/terminal_view.h"

namespace {

// Shift+PageUp or Shift+PageDown: a page of the scrollback, not a key for the program.
int pageScroll(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods != Qt::ShiftModifier) return 0;
  if (event->key() == Qt::Key_PageUp) return 1;
  if (event->key() == Qt::Key_PageDown) return -1;
  return 0;
}

bool isCopyOrPaste(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
  return event->key() == Qt::Key_C || event->key() == Qt::Key_V;
}

VTermModifier mouseModifiers(Qt::KeyboardModifiers modifiers) {
  int out = VTERM_MOD_NONE;
  if (modifiers & Qt::ShiftModifier) out |= VTERM_MOD_SHIFT;
  if (modifiers & Qt::AltModifier) out |= VTERM_MOD_ALT;
  if (modifiers & Qt::ControlModifier) out |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(out);
}

int buttonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::RightButton:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

bool TerminalView::focusNextPrevChild(bool) { return false; }  // Tab belongs to the program

bool TerminalView::takesShortcut(QKeyEvent* event) const {
  if (isCopyOrPaste(event)) return true;
  // Ctrl+Shift combinations stay with the window's shortcuts; Ctrl and Alt alone reach the program.
  const Qt::KeyboardModifiers mods = event->modifiers();
  if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) return false;
  return !TerminalKeyEncoder::encode(*event).isEmpty();
}

bool TerminalView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (takesShortcut(key)) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
  // The alternate screen has no scrollback: there the keys are the program's.
  if (const int pages = pageScroll(event); pages != 0 && !surface_->altScreenActive()) {
    const int page = std::max(1, viewRows_ - 1);
    if (pages > 0) scrollUp(page);
    else scrollDown(page);
    event->accept();
    return;
  }
  if (isCopyOrPaste(event)) {
    if (event->key() == Qt::Key_C) copySelection();
    else pasteFromClipboard();
    event->accept();
    return;
  }
  const QList<TerminalKeystroke> keys = TerminalKeyEncoder::encode(*event);
  if (keys.isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  noteTyped();
  scrollToBottom();
  restartBlink();
  for (const TerminalKeystroke& key : keys) surface_->sendKeystroke(key);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty()) {
    noteTyped();
    scrollToBottom();
    for (uint c : commit.toUcs4()) surface_->sendCharacter(c);
  }
  if (preedit_ != event->preeditString()) {
    preedit_ = event->preeditString();
    const int row = screenToViewRow(surface_->cursorPosition().y());
    scheduleRows(row, row);
  }
  event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const QPoint cursor = surface_->cursorPosition();
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return QRect(cellRect(screenToViewRow(cursor.y()), cursor.x()));
    case Qt::ImFont:
      return font_.font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
      return QString();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void TerminalView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  focused_ = true;
  surface_->focusIn();
  reportViewport(isVisible());
  updateCursorBlink();
  const int row = screenToViewRow(surface_->cursorPosition().y());
  scheduleRows(row, row);
}

void TerminalView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focused_ = false;
  surface_->focusOut();
  reportViewport(isVisible());
  updateCursorBlink();
  const int row = screenToViewRow(surface_->cursorPosition().y());
  scheduleRows(row, row);
}

// ---- mouse ----

void TerminalView::setAllowMouseReporting(bool allow) { allowMouseReporting_ = allow; }

bool TerminalView::reportsMouse(Qt::KeyboardModifiers modifiers) const {
  return allowMouseReporting_ && !(modifiers & Qt::ShiftModifier) &&
         surface_->mouseTracking() != TerminalSurface::MouseTracking::none;
}

void TerminalView::reportMouse(QMouseEvent* event, bool pressed) {
  const int button = buttonNumber(event->button());
  if (button == 0) return;
  const QPoint cell = cellAt(event->position().toPoint());
  if (pressed) reportedButtons_ |= 1 << button;
  else reportedButtons_ &= ~(1 << button);
  surface_->mouseButton(cell.y(), cell.x(), button, pressed, mouseModifiers(event->modifiers()));
}

TerminalSelection::Point TerminalView::selectionPoint(const QPoint& position, bool boundary) const {
  const int cw = font_.cellWidth();
  const int columns = surface_->columns();
  const int column = boundary ? std::clamp((position.x() + cw / 2) / cw, 0, columns)
                              : std::clamp(position.x() / cw, 0, columns - 1);
  const int row = std::clamp(position.y() / font_.cellHeight(), 0, viewRows_ - 1);
  return {surface_->firstBufferLineNumber() + topLine() + row, column};
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (reportsMouse(event->modifiers())) {
    clearSelection();
    reportMouse(event, true);
    event->accept();
    return;
  }
  if (event->button() == Qt::MiddleButton) {
    // The X primary selection, as every X terminal pastes it (bracketed when the program asks).
    if (QGuiApplication::clipboard()->supportsSelection()) paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint position = event->position().toPoint();
  const bool triple = sinceDoubleClick_.isValid() &&
                      sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
                      (position - doubleClickPosition_).manhattanLength() < QApplication::startDragDistance();
  sinceDoubleClick_.invalidate();
  selecting_ = true;
  if (triple) {
    setSelection([&] { selection_.begin(*surface_, selectionPoint(position, false), TerminalSelection::Unit::line); });
  } else {
    setSelection([&] { selection_.begin(*surface_, selectionPoint(position, true), TerminalSelection::Unit::character); });
  }
  event->accept();
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (reportsMouse(event->modifiers())) {
    reportMouse(event, true);
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  const QPoint position = event->position().toPoint();
  selecting_ = true;
  sinceDoubleClick_.start();
  doubleClickPosition_ = position;
  setSelection([&] { selection_.begin(*surface_, selectionPoint(position, false), TerminalSelection::Unit::word); });
  event->accept();
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (reportedButtons_ != 0 || (event->buttons() == Qt::NoButton && reportsMouse(event->modifiers()))) {
    const QPoint cell = cellAt(event->position().toPoint());
    surface_->mouseMove(cell.y(), cell.x(), mouseModifiers(event->modifiers()));
    event->accept();
    return;
  }
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const bool boundary = selection_.unit() == TerminalSelection::Unit::character;
  const TerminalSelection::Point to = selectionPoint(event->position().toPoint(), boundary);
  setSelection([&] { selection_.extend(*surface_, to); });
  event->accept();
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (reportedButtons_ & (1 << buttonNumber(event->button()))) {
    reportMouse(event, false);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && selecting_) {
    selecting_ = false;
    // What the mouse selected is the primary selection too.
    if (selection_.isActive() && QGuiApplication::clipboard()->supportsSelection()) {
      const QString text = selectedText();
      if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void TerminalView::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / 120;
  wheelRemainder_ -= notches * 120;
  event->accept();
  if (notches == 0) return;
  if (reportsMouse(event->modifiers())) {
    const QPoint cell = cellAt(event->position().toPoint());
    const int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i)
      surface_->mouseButton(cell.y(), cell.x(), button, true, mouseModifiers(event->modifiers()));
    return;
  }
  if (notches > 0) scrollUp(notches * kWheelLinesPerNotch);
  else scrollDown(-notches * kWheelLinesPerNotch);
}
