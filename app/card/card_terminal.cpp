#include "card/card_terminal.h"

#include <QTimer>

#include "card/terminal_focus.h"
#include "platform/terminal/bracketed_paste.h"

CardTerminal::CardTerminal(QObject* parent) : TerminalSession(parent), guard_(surface()) {
  const QSize grid = gridFor(kUnviewedPixels);
  resize(grid.height(), grid.width());
  connect(this, &TerminalSession::viewsChanged, this, &CardTerminal::dropSelectionsOfGoneViews);
}

CardTerminal::~CardTerminal() {
  onUserSubmit = nullptr;
  onSubmitGuard = nullptr;
}

// ---- the write path

void CardTerminal::send(QByteArrayView data) {
  if (guard_.holds(data, onSubmitGuard)) {
    // Only the submit waits for the answer: the text typed before it in the same write (a command
    // typed at once, "/model opus\r") reaches the agent now, so a confirmed return submits it.
    qsizetype submitAt = 0;
    while (submitAt < data.size() && data[submitAt] != '\r' && data[submitAt] != '\n') ++submitAt;
    if (submitAt > 0) TerminalSession::send(data.first(submitAt));
    return;
  }
  if (data.size() <= 2 && data.contains('\r') && onUserSubmit) onUserSubmit();
  TerminalSession::send(data);
}

void CardTerminal::typeDropped(const QString& text) {
  if (surface().bracketedPasteMode())
    send(BracketedPaste::wrapped(text.toUtf8()));
  else
    send(text.toUtf8());
}

void CardTerminal::typeUserText(const QString& text, double submitAfter) {
  typeDropped(text);
  QTimer::singleShot(int(submitAfter * 1000), this, [this] { send(QByteArrayView("\r")); });
}

void CardTerminal::releaseSleepResources() {
  surface().reset();
  guard_.reset();
  setDropHovering(false);
}

// ---- what the views report

void CardTerminal::setSelection(const QObject* view, const TerminalSelection& selection) {
  const bool before = hasSelection();
  selections_.removeIf([view](const auto& entry) { return !entry.first || entry.first == view; });
  if (selection.isActive()) selections_.append({view, selection});
  if (before != hasSelection() || selection.isActive()) Q_EMIT selectionChanged(hasSelection());
}

QString CardTerminal::selectedText() const {
  if (selections_.isEmpty()) return {};
  const auto hold = surface().lock();  // the selection reads lines that must not move meanwhile
  return selections_.last().second.text(surface());
}

void CardTerminal::dropSelectionsOfGoneViews() {
  const bool before = hasSelection();
  selections_.removeIf([this](const auto& entry) { return !entry.first || !isAttached(entry.first); });
  if (before != hasSelection()) Q_EMIT selectionChanged(hasSelection());
}

void CardTerminal::setDropHovering(bool hovering) {
  if (hovering == dropHovering_) return;
  dropHovering_ = hovering;
  Q_EMIT dropHoverChanged(hovering);
}

bool CardTerminal::contains(const QObject* responder) const {
  for (const QObject* view : views())
    if (TerminalFocus::chainContains(responder, view)) return true;
  return false;
}
