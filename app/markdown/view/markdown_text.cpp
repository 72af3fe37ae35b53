#include "markdown/view/markdown_text.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <optional>

#include "markdown/view/markdown_text_view.h"
#include "markdown/markdown_parser.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/appearance.h"

namespace {

QTextCharFormat textFormat(const QFont& font, const QColor& color) {
  QTextCharFormat f;
  f.setFont(font);
  f.setForeground(color);
  return f;
}

// The measures and formats of one style, made once per build: spacing between blocks, the three
// heading faces, the body, code and list markers, and the two marker columns.
struct TextFormats {
  explicit TextFormats(MarkdownText::Style style) {
    const bool prose = style == MarkdownText::Style::prose;
    spacing = prose ? 8 : 11;
    const qreal body = prose ? 15 : 13;
    if (prose) {
      // Relative to the body text style, so that they follow the interface's text size.
      const qreal scale = DisplayFonts::styleSize(DisplayFonts::TextStyle::body) / 13.0;
      headings[0] = textFormat(DisplayFonts::serifBold(20 * scale), Theme::Colors::textPrimary());
      headings[1] = textFormat(DisplayFonts::serifBold(17 * scale), Theme::Colors::textPrimary());
      headings[2] = textFormat(DisplayFonts::serifBold(15 * scale), Theme::Colors::textPrimary());
    } else {
      headings[0] = textFormat(DisplayFonts::system(15, QFont::DemiBold), Theme::Colors::textPrimary());
      headings[1] = headings[0];
      headings[2] = textFormat(DisplayFonts::system(13.5, QFont::DemiBold), Theme::Colors::textPrimary());
    }
    text = textFormat(DisplayFonts::system(body), Theme::Colors::textPrimary());
    code = textFormat(DisplayFonts::monospaced(DisplayFonts::TextStyle::callout), Theme::Colors::textPrimary());
    const QFont bulletFont = DisplayFonts::system(body, QFont::Bold);
    const QFont numberFont = DisplayFonts::system(body, QFont::DemiBold);
    bulletMarker = textFormat(bulletFont, Theme::Colors::textSecondary());
    numberMarker = textFormat(numberFont, Theme::Colors::textSecondary());
    bulletColumn = QFontMetricsF(bulletFont).horizontalAdvance(QStringLiteral("\u2022"));
    numbers = QFontMetricsF(numberFont);
    // Every number of one or two digits fits the numbered column, so that they all line up.
    numberColumn = std::max<qreal>(18, numbers.horizontalAdvance(QStringLiteral("88.")));
  }

  qreal spacing = 8;
  QTextCharFormat headings[3];  // level 1, level 2, levels 3 to 6
  QTextCharFormat text, code, bulletMarker, numberMarker;
  qreal bulletColumn = 0;
  qreal numberColumn = 18;
  QFontMetricsF numbers{QFont()};
};

// Builds the document block by block, as one edit. A new block is started for each one but the
// first; after a code block the empty block that follows its frame is used.
class MarkdownDocumentBuilder {
 public:
  MarkdownDocumentBuilder(QTextDocument* doc, MarkdownText::Style style) : cursor_(doc), f_(style) {
    cursor_.beginEditBlock();
  }
  ~MarkdownDocumentBuilder() { cursor_.endEditBlock(); }

  void add(const MarkdownBlock& block) {
    const qreal top = first_ ? 0 : f_.spacing;
    first_ = false;
    switch (block.kind) {
      case MarkdownBlock::Kind::heading: heading(block, top); break;
      case MarkdownBlock::Kind::paragraph: paragraph(block.text, top); break;
      case MarkdownBlock::Kind::bullet: bullet(block.text, top); break;
      case MarkdownBlock::Kind::ordered: numbered(block.number, block.text, top); break;
      case MarkdownBlock::Kind::code: code(block.text, top); break;
      case MarkdownBlock::Kind::rule: rule(top); break;
    }
  }

 private:
  void start(const QTextBlockFormat& format) {
    if (reuse_) cursor_.setBlockFormat(format);
    else cursor_.insertBlock(format);
    reuse_ = false;
  }

  void heading(const MarkdownBlock& block, qreal top) {
    QTextBlockFormat f;
    f.setTopMargin(top + 2);
    start(f);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(block.text, true),
                               f_.headings[std::clamp(block.level, 1, 3) - 1]);
  }

  void paragraph(const QString& text, qreal top) {
    QTextBlockFormat f;
    f.setTopMargin(top);
    start(f);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(text, true), f_.text);
  }

  void bullet(const QString& text, qreal top) {
    item(f_.bulletColumn, false, top);
    cursor_.insertText(QStringLiteral("\u2022\t"), f_.bulletMarker);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(text, true), f_.text);
  }

  // The number ends at the column's trailing edge; a wider one than the column widens its own row.
  void numbered(int number, const QString& text, qreal top) {
    const QString marker = QString::number(number) + u'.';
    item(std::max(f_.numberColumn, f_.numbers.horizontalAdvance(marker)), true, top);
    cursor_.insertText(u'\t' + marker + u'\t', f_.numberMarker);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(text, true), f_.text);
  }

  // A marker column, 8 pt, then the item's text; wrapped lines start under the text.
  void item(qreal column, bool rightAligned, qreal top) {
    const qreal indent = column + 8;
    QTextBlockFormat f;
    f.setTopMargin(top);
    f.setLeftMargin(indent);
    f.setTextIndent(-indent);
    QList<QTextOption::Tab> tabs;
    if (rightAligned) tabs.append(QTextOption::Tab(column, QTextOption::RightTab));
    tabs.append(QTextOption::Tab(indent, QTextOption::LeftTab));
    f.setTabPositions(tabs);
    start(f);
  }

  void code(const QString& text, qreal top) {
    QTextFrameFormat frame;
    frame.setBorder(0);
    frame.setMargin(0);
    frame.setTopMargin(top);
    frame.setPadding(10);
    frame.setProperty(MarkdownTextView::codeFrameProperty, true);
    QTextFrame* inserted = cursor_.insertFrame(frame);
    cursor_.insertText(text, f_.code);
    cursor_ = inserted->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    reuse_ = true;
  }

  void rule(qreal top) {
    QTextBlockFormat f;
    f.setTopMargin(top + 2);
    f.setBottomMargin(2);
    f.setLineHeight(1, QTextBlockFormat::FixedHeight);
    f.setProperty(MarkdownTextView::ruleProperty, true);
    start(f);
  }

  QTextCursor cursor_;
  TextFormats f_;
  bool first_ = true;
  bool reuse_ = true;  // the document's own first block is still empty
};

}  // namespace

MarkdownText::MarkdownText(const QString& text, Style style, QWidget* parent)
    : QWidget(parent), text_(text), style_(style), view_(new MarkdownTextView(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->onLink = [](const QString& href) {
    const QUrl url(href);
    if (isOpenable(url) && linkOpener()) linkOpener()(url);
  };
  rebuild();
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] { rebuild(); });
}

void MarkdownText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  rebuild();
}

QTextDocument* MarkdownText::document() const { return view_->document(); }

void MarkdownText::rebuild() {
  // Built apart and then shown, so that no layout runs while the blocks go in.
  auto* doc = new QTextDocument(view_);
  doc->setDocumentMargin(0);
  doc->setUndoRedoEnabled(false);
  {
    MarkdownDocumentBuilder builder(doc, style_);
    for (const MarkdownBlock& block : MarkdownParser::parse(text_)) builder.add(block);
  }
  view_->setDocument(doc);  // the view deletes the document it held when that was its own child
  heights_.clear();
  connect(doc, &QTextDocument::contentsChanged, this, [this] {
    heights_.clear();
    updateGeometry();
  });
  updateGeometry();
}

void MarkdownText::setFixedTextWidth(int width) {
  if (width == fixedTextWidth_) return;
  fixedTextWidth_ = width;
  if (width > 0) {
    view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    view_->setLineWrapColumnOrWidth(width);
  } else {
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
  }
  heights_.clear();
  updateGeometry();
}

int MarkdownText::heightWithin(int limit) const {
  QTextDocument* doc = view_->document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  // Each block's rectangle lays the document out only as far as that block.
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const qreal bottom = layout->blockBoundingRect(block).bottom();
    if (bottom > limit) return static_cast<int>(std::ceil(bottom));
  }
  return static_cast<int>(std::ceil(doc->size().height()));
}

int MarkdownText::heightForWidth(int asked) const {
  const int width = fixedTextWidth_ > 0 ? fixedTextWidth_ : asked;
  for (const auto& [measured, height] : heights_)
    if (measured == width) return height;
  const int height = measure(width);
  if (heights_.size() >= 8) heights_.erase(heights_.begin());
  heights_.emplace_back(width, height);
  return height;
}

int MarkdownText::measure(int width) const {
  QTextDocument* doc = view_->document();
  const qreal saved = doc->textWidth();
  if (saved == width) return static_cast<int>(std::ceil(doc->size().height()));
  doc->setTextWidth(width);
  const int height = static_cast<int>(std::ceil(doc->size().height()));
  // The view's own width back: that layout runs in steps as far as the view shows.
  doc->setTextWidth(saved);
  return height;
}

void MarkdownText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) heights_.clear();
  QWidget::changeEvent(event);
}

QSize MarkdownText::sizeHint() const {
  // At a fixed width the owner sizes the widget: no layout is asked for here.
  if (fixedTextWidth_ > 0) return QWidget::sizeHint();
  const int width = std::max(200, view_->viewport()->width());
  return {width, heightForWidth(width)};
}

std::function<void(const QUrl&)>& MarkdownText::linkOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

bool MarkdownText::isOpenable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

void MarkdownText::insertInline(QTextCursor& cursor, const MarkdownInline::Rendered& rendered,
                                const QTextCharFormat& base) {
  qsizetype at = 0;
  std::optional<QFont> mono;  // made at the first code run
  for (const MarkdownInline::Run& run : rendered.runs) {
    if (run.start > at) cursor.insertText(rendered.text.mid(at, run.start - at), base);
    QTextCharFormat f = base;
    if (run.styles & MarkdownInline::code) {
      if (!mono) mono = DisplayFonts::monospaced(base.font().pixelSize() > 0 ? base.font().pixelSize() : 13,
                                                 base.font().weight());
      f.setFont(*mono);
    }
    if (run.styles & MarkdownInline::bold) f.setFontWeight(QFont::Bold);
    if (run.styles & MarkdownInline::italic) f.setFontItalic(true);
    if (run.styles & MarkdownInline::strike) f.setFontStrikeOut(true);
    if (run.styles & MarkdownInline::link) {
      f.setAnchor(true);
      f.setAnchorHref(run.url);
      f.setFontUnderline(true);
      f.setForeground(Theme::Colors::accent());
    }
    cursor.insertText(rendered.text.mid(run.start, run.length), f);
    at = run.start + run.length;
  }
  if (at < rendered.text.size()) cursor.insertText(rendered.text.mid(at), base);
}
