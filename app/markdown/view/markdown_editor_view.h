// The note editor: a plain-text markdown editor that colours the markdown as the user types
// (headings larger and semibold, bold and italic in their faces, code monospaced, list markers in
// the accent colour, rules and syntax markers dimmed). The text stays plain: the colouring is
// per-line layout formats, recomputed from the whole text after every change, so it never enters
// the undo history and never reports a change of its own. Pasted rich text arrives as plain text.
//
// It binds two values of its owner: `textEdited` and `selectionEdited` report the user's edits,
// `setBoundText` hands the owner's text and selection back (a no-op while they already agree).
#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>

#include "markdown/markdown_span.h"
#include "kit/text/utf16_range.h"

class MarkdownEditorView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MarkdownEditorView(const QString& text = {}, QWidget* parent = nullptr);

  // The owner's values: when the text differs from the editor's it replaces it as one undoable
  // edit, selects the bound range clamped to the new text, and re-highlights.
  void setBoundText(const QString& text, Utf16Range selection);
  Utf16Range selectedRange() const;

  // Re-applies the colouring to every line whose formats changed (`force`: to all of them).
  void aplicarRealce(bool force = false);

  // The display format of one span kind.
  static QTextCharFormat atributos(MarkdownSpan::Kind kind, int level);

 Q_SIGNALS:
  void textEdited(const QString& text);
  void selectionEdited(Utf16Range selection);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onContentsChange(int position, int removed, int added);
  void forgetApplied(int position, int length);
  void applyPalette();

  bool highlighting_ = false;
  bool focusedOnce_ = false;
};
