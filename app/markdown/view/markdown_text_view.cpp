#include "markdown/view/markdown_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>

#include "kit/theme.h"

MarkdownTextView::MarkdownTextView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setContextMenuPolicy(Qt::NoContextMenu);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
  document()->setDocumentMargin(0);
  document()->setUndoRedoEnabled(false);
}

QTextFrame* MarkdownTextView::codeFrameAt(int position) const {
  QTextCursor cursor(document());
  cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
  for (QTextFrame* frame = cursor.currentFrame(); frame; frame = frame->parentFrame())
    if (frame->frameFormat().property(codeFrameProperty).toBool()) return frame;
  return nullptr;
}

void MarkdownTextView::paintEvent(QPaintEvent* event) {
  {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextFrame* frame : document()->rootFrame()->childFrames()) {
      const QTextFrameFormat f = frame->frameFormat();
      if (!f.property(codeFrameProperty).toBool()) continue;
      const QRectF box = layout->frameBoundingRect(frame).adjusted(f.leftMargin(), f.topMargin(),
                                                                   -f.rightMargin(), -f.bottomMargin());
      p.setPen(Qt::NoPen);
      p.setBrush(Theme::Colors::rowFill());
      p.drawRoundedRect(box, 8, 8);
    }
    p.setPen(QPen(Theme::Colors::hairline(), 1));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
      if (!b.blockFormat().property(ruleProperty).toBool()) continue;
      const QRectF line = layout->blockBoundingRect(b);
      const qreal y = std::floor(line.center().y()) + 0.5;
      p.drawLine(QPointF(0, y), QPointF(document()->textWidth(), y));
    }
  }
  QTextEdit::paintEvent(event);
}

void MarkdownTextView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  selectingIn_ = event->button() == Qt::LeftButton ? codeFrameAt(cursorForPosition(at).position()) : nullptr;
  // Every press starts afresh: a press on a selection would otherwise begin dragging it.
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  setTextCursor(cursor);
  if (selectingIn_) {
    pressedLink_.clear();
    QTextEdit::mousePressEvent(event);
    return;
  }
  // Outside code nothing selects; the press may be a link click.
  pressedLink_ = event->button() == Qt::LeftButton ? anchorAt(at) : QString();
  event->accept();
}

void MarkdownTextView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (selectingIn_ && (event->buttons() & Qt::LeftButton)) {
    QTextEdit::mouseMoveEvent(event);
    clampSelectionToFrame();
    return;
  }
  const bool overLink = !anchorAt(at).isEmpty();
  const bool overCode = codeFrameAt(cursorForPosition(at).position()) != nullptr;
  viewport()->setCursor(overLink ? Qt::PointingHandCursor : overCode ? Qt::IBeamCursor : Qt::ArrowCursor);
  event->accept();
}

void MarkdownTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (selectingIn_) {
    QTextEdit::mouseReleaseEvent(event);
    clampSelectionToFrame();
    selectingIn_ = nullptr;
    return;
  }
  const QString link = anchorAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && !pressedLink_.isEmpty() && link == pressedLink_ && onLink)
    onLink(link);
  pressedLink_.clear();
  event->accept();
}

void MarkdownTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  selectingIn_ = codeFrameAt(cursorForPosition(event->position().toPoint()).position());
  if (!selectingIn_) {
    event->accept();
    return;
  }
  QTextEdit::mouseDoubleClickEvent(event);
  clampSelectionToFrame();
}

void MarkdownTextView::keyPressEvent(QKeyEvent* event) {
  // Selecting everything would reach past the code blocks.
  if (event->matches(QKeySequence::SelectAll)) {
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void MarkdownTextView::clampSelectionToFrame() {
  if (!selectingIn_) return;
  QTextCursor cursor = textCursor();
  const int first = selectingIn_->firstPosition();
  const int last = selectingIn_->lastPosition();
  const int anchor = std::clamp(cursor.anchor(), first, last);
  const int position = std::clamp(cursor.position(), first, last);
  if (anchor == cursor.anchor() && position == cursor.position()) return;
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}
