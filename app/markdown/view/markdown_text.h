// Rendered markdown: the blocks of the block parser stacked in one read-only document, with the
// inline markdown of headings, paragraphs and items in their formats. The text may be written by a
// model, so it is never read as HTML: every block is inserted as plain text with formats. Only code
// blocks let the user select text; a link click opens only http, https and mailto addresses.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "markdown/markdown_block.h"
#include "markdown/markdown_inline.h"

class MarkdownTextView;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

class MarkdownText : public QWidget {
  Q_OBJECT
 public:
  enum class Style { prose, compact };

  MarkdownText(const QString& text, Style style, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  Style style() const { return style_; }
  void setText(const QString& text);

  // The document as built (tests and measures read it).
  QTextDocument* document() const;
  MarkdownTextView* view() const { return view_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  // Opens a clicked link; QDesktopServices by default.
  static std::function<void(const QUrl&)>& linkOpener();
  static bool isOpenable(const QUrl& url);

  // Inserts inline markdown already rendered, each run in `base` with its styles.
  static void insertInline(QTextCursor& cursor, const MarkdownInline::Rendered& rendered,
                           const QTextCharFormat& base);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  int measure(int width) const;

  // Heights already measured, by width: a whole-document layout is costly, and layouts ask for
  // the same width many times. Emptied when the document, its contents or the font change.
  mutable std::vector<std::pair<int, int>> heights_;

  QString text_;
  Style style_;
  MarkdownTextView* view_ = nullptr;
};
