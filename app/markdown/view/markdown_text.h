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

  // Wraps the text at `width` alone, whatever the view's width, so that resizing the view never
  // lays the document out again: each text is laid out once, at that width, as far as it is shown,
  // and the rest follows in the text layout's own steps. The owner then sizes the widget; every
  // height asked for is the one at that width.
  void setFixedTextWidth(int width);
  int fixedTextWidth() const { return fixedTextWidth_; }

  bool hasHeightForWidth() const override { return fixedTextWidth_ <= 0; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  // The height at the document's width, laid out from the top only until it passes `limit`: the
  // whole height when it does not, a height past `limit` when it does.
  int heightWithin(int limit) const;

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
  int fixedTextWidth_ = 0;
  MarkdownTextView* view_ = nullptr;
};
