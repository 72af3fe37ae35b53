// The note's editing surface: a formatting toolbar (Bold, Italic, Code, Heading, Bullet, Numbered)
// over the live-highlighting editor, with a placeholder while the text is empty. It holds the text
// and the editor's selection; a toolbar command rewrites both and hands them to the editor.
#pragma once

#include <QWidget>
#include <functional>

#include "markdown/markdown_edit.h"
#include "kit/text/utf16_range.h"

class MarkdownEditorView;
class QLabel;
class QToolButton;

class ScratchpadTextSurface : public QWidget {
  Q_OBJECT
 public:
  explicit ScratchpadTextSurface(const QString& text, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  Utf16Range selecao() const { return selecao_; }
  MarkdownEditorView* editor() const { return editor_; }

  // Runs a formatting command over the text and the selection.
  void run(const std::function<MarkdownEdit::Result(const QString&, Utf16Range)>& command);

 Q_SIGNALS:
  void textChanged(const QString& text);

 private:
  QToolButton* botao(const QString& symbol, const QString& help, const std::function<void()>& action);
  QWidget* toolbar();
  void setText(const QString& text);
  void refreshIcons();

  QString text_;
  Utf16Range selecao_;
  MarkdownEditorView* editor_ = nullptr;
  QLabel* placeholder_ = nullptr;
};
