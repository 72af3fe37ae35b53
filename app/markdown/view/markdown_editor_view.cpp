#include "markdown/view/markdown_editor_view.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

#include "markdown/view/markdown_block_spans.h"
#include "kit/display_fonts.h"
#include "markdown/markdown_highlighter.h"
#include "kit/theme.h"
#include "kit/appearance.h"

namespace {

using Pieces = std::vector<MarkdownBlockSpans::Piece>;

// The pieces a line was last formatted with, kept on the line itself so that it moves with it
// when lines are inserted above.
class AppliedPieces : public QTextBlockUserData {
 public:
  explicit AppliedPieces(Pieces pieces) : pieces(std::move(pieces)) {}
  Pieces pieces;
};

const QFont& bodyFont() {
  static const QFont font = DisplayFonts::system(13);
  return font;
}
const QFont& codeFont() {
  static const QFont font = DisplayFonts::monospaced(12);
  return font;
}

QList<QTextLayout::FormatRange> formatRanges(const Pieces& pieces) {
  QList<QTextLayout::FormatRange> out;
  out.reserve(static_cast<qsizetype>(pieces.size()));
  for (const auto& piece : pieces) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(piece.start);
    range.length = static_cast<int>(piece.length);
    range.format = MarkdownEditorView::atributos(piece.kind, piece.level);
    out.append(range);
  }
  return out;
}

}  // namespace

MarkdownEditorView::MarkdownEditorView(const QString& text, QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setUndoRedoEnabled(true);
  setTabChangesFocus(false);
  viewport()->setAutoFillBackground(false);
  document()->setDefaultFont(bodyFont());
  document()->setDocumentMargin(6);
  setViewportMargins(0, 2, 0, 2);  // with the document's margin: 6 across, 8 down
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  applyPalette();
  setPlainText(text);
  aplicarRealce(true);
  connect(document(), &QTextDocument::contentsChange, this, &MarkdownEditorView::onContentsChange);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!highlighting_) Q_EMIT selectionEdited(selectedRange());
  });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
    if (!highlighting_) Q_EMIT selectionEdited(selectedRange());
  });
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] {
    applyPalette();
    aplicarRealce(true);
  });
}

void MarkdownEditorView::applyPalette() {
  QPalette p = palette();
  p.setColor(QPalette::Text, Theme::Colors::textPrimary());
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
}

void MarkdownEditorView::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  if (focusedOnce_) return;
  focusedOnce_ = true;
  // After the current pass, as the window may still be laying out.
  QTimer::singleShot(0, this, [this] {
    if (window() && window()->isVisible()) setFocus(Qt::OtherFocusReason);
  });
}

Utf16Range MarkdownEditorView::selectedRange() const {
  const QTextCursor c = textCursor();
  return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void MarkdownEditorView::onContentsChange(int position, int, int added) {
  if (highlighting_) return;
  forgetApplied(position, added);
  Q_EMIT textEdited(toPlainText());
  aplicarRealce();
}

// The lines an edit touched lay out afresh: their recorded formats no longer hold.
void MarkdownEditorView::forgetApplied(int position, int length) {
  QTextDocument* doc = document();
  const QTextBlock last = doc->findBlock(position + length);
  for (QTextBlock b = doc->findBlock(position); b.isValid(); b = b.next()) {
    b.setUserData(nullptr);
    if (b == last) break;
  }
}

void MarkdownEditorView::setBoundText(const QString& text, Utf16Range selection) {
  const QString current = toPlainText();
  if (current == text) return;
  // Only the part that differs is replaced, as one undoable edit: the lines around it keep their
  // formats and the undo history stays whole.
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(current.size(), text.size());
  while (prefix < shorter && current.at(prefix) == text.at(prefix)) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         current.at(current.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
    ++suffix;
  highlighting_ = true;  // the owner already holds this text: no edit to report
  QTextCursor c(document());
  c.beginEditBlock();
  c.setPosition(prefix);
  c.setPosition(current.size() - suffix, QTextCursor::KeepAnchor);
  c.insertText(text.mid(prefix, text.size() - prefix - suffix));
  c.endEditBlock();
  forgetApplied(static_cast<int>(prefix), static_cast<int>(text.size() - prefix - suffix));
  const qsizetype length = text.size();
  const qsizetype location = std::min(selection.location, length);
  const qsizetype selected = std::min(selection.length, std::max<qsizetype>(0, length - selection.location));
  QTextCursor chosen(document());
  chosen.setPosition(static_cast<int>(location));
  chosen.setPosition(static_cast<int>(location + std::max<qsizetype>(0, selected)), QTextCursor::KeepAnchor);
  setTextCursor(chosen);
  highlighting_ = false;
  aplicarRealce();
}

void MarkdownEditorView::aplicarRealce(bool force) {
  QTextDocument* doc = document();
  const QString text = toPlainText();
  std::vector<Utf16Range> lines;
  lines.reserve(static_cast<size_t>(doc->blockCount()));
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines.push_back({b.position(), b.length() - 1});
  const auto pieces = MarkdownBlockSpans::cut(MarkdownHighlighter::spans(text), text.size(), lines);

  const bool wasHighlighting = highlighting_;
  highlighting_ = true;
  size_t i = 0;
  for (QTextBlock b = doc->begin(); b.isValid() && i < pieces.size(); b = b.next(), ++i) {
    auto* applied = static_cast<AppliedPieces*>(b.userData());
    if (!force && applied && applied->pieces == pieces[i]) continue;
    b.layout()->setFormats(formatRanges(pieces[i]));
    b.setUserData(new AppliedPieces(pieces[i]));
    doc->markContentsDirty(b.position(), b.length());
  }
  highlighting_ = wasHighlighting;
}

QTextCharFormat MarkdownEditorView::atributos(MarkdownSpan::Kind kind, int level) {
  using Kind = MarkdownSpan::Kind;
  QTextCharFormat f;
  switch (kind) {
    case Kind::heading: {
      const qreal size = level <= 1 ? 18 : level == 2 ? 15.5 : 13.5;
      f.setFont(DisplayFonts::system(size, QFont::DemiBold));
      f.setForeground(Theme::Colors::textPrimary());
      break;
    }
    case Kind::bold: f.setFont(DisplayFonts::system(13, QFont::DemiBold)); break;
    case Kind::italic: {
      QFont italic = bodyFont();
      italic.setItalic(true);
      f.setFont(italic);
      break;
    }
    case Kind::code:
    case Kind::codeBlock:
      f.setFont(codeFont());
      f.setForeground(Theme::Colors::textSecondary());
      break;
    case Kind::listMarker: f.setForeground(Theme::Colors::accent()); break;
    case Kind::rule:
    case Kind::marker: f.setForeground(Theme::Colors::textTertiary()); break;
  }
  return f;
}
