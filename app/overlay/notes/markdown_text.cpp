#include "overlay/notes/markdown_text.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

#include "overlay/notes/markdown_text_view.h"
#include "sessions/notes/markdown_parser.h"
#include "support/kit/display_fonts.h"
#include "support/kit/theme.h"
#include "support/shell/appearance.h"

namespace {

// The sizes of one style: spacing between blocks, the body size and the three heading faces.
struct TextMeasures {
  qreal spacing = 8;
  qreal body = 15;
  QFont headings[3];  // level 1, level 2, levels 3 to 6
};

TextMeasures measuresOf(MarkdownText::Style style) {
  TextMeasures m;
  if (style == MarkdownText::Style::prose) {
    // Relative to the body text style, so that they follow the interface's text size.
    const qreal scale = DisplayFonts::styleSize(DisplayFonts::TextStyle::body) / 13.0;
    m.spacing = 8;
    m.body = 15;
    m.headings[0] = DisplayFonts::serifBold(20 * scale);
    m.headings[1] = DisplayFonts::serifBold(17 * scale);
    m.headings[2] = DisplayFonts::serifBold(15 * scale);
  } else {
    m.spacing = 11;
    m.body = 13;
    m.headings[0] = DisplayFonts::system(15, QFont::DemiBold);
    m.headings[1] = DisplayFonts::system(15, QFont::DemiBold);
    m.headings[2] = DisplayFonts::system(13.5, QFont::DemiBold);
  }
  return m;
}

QTextCharFormat textFormat(const QFont& font, const QColor& color) {
  QTextCharFormat f;
  f.setFont(font);
  f.setForeground(color);
  return f;
}

// Builds the document block by block. A new block is started for each one but the first; after a
// code block the empty block that follows its frame is used.
class MarkdownDocumentBuilder {
 public:
  MarkdownDocumentBuilder(QTextDocument* doc, MarkdownText::Style style)
      : cursor_(doc), m_(measuresOf(style)) {}

  void add(const MarkdownBlock& block) {
    const qreal top = first_ ? 0 : m_.spacing;
    first_ = false;
    switch (block.kind) {
      case MarkdownBlock::Kind::heading: heading(block, top); break;
      case MarkdownBlock::Kind::paragraph: paragraph(block.text, top); break;
      case MarkdownBlock::Kind::bullet: item(QStringLiteral("\u2022"), QFont::Bold, block.text, top, false); break;
      case MarkdownBlock::Kind::ordered:
        item(QString::number(block.number) + u'.', QFont::DemiBold, block.text, top, true);
        break;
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
    const QFont& font = m_.headings[std::clamp(block.level, 1, 3) - 1];
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(block.text, true),
                               textFormat(font, Theme::Colors::textPrimary()));
  }

  void paragraph(const QString& text, qreal top) {
    QTextBlockFormat f;
    f.setTopMargin(top);
    start(f);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(text, true),
                               textFormat(DisplayFonts::system(m_.body), Theme::Colors::textPrimary()));
  }

  // A marker column, 8 pt, then the item's text; wrapped lines start under the text. A numbered
  // marker is at least 18 pt wide and ends at the column's trailing edge, so numbers line up.
  void item(const QString& marker, QFont::Weight weight, const QString& text, qreal top, bool numbered) {
    const QFont markerFont = DisplayFonts::system(m_.body, weight);
    const QFontMetricsF metrics(markerFont);
    // Every number of one or two digits fits the numbered column, so that they all line up.
    const qreal column = numbered ? std::max({18.0, metrics.horizontalAdvance(marker), metrics.horizontalAdvance(QStringLiteral("88."))})
                                  : metrics.horizontalAdvance(marker);
    const qreal indent = column + 8;
    QTextBlockFormat f;
    f.setTopMargin(top);
    f.setLeftMargin(indent);
    f.setTextIndent(-indent);
    QList<QTextOption::Tab> tabs;
    if (numbered) tabs.append(QTextOption::Tab(column, QTextOption::RightTab));
    tabs.append(QTextOption::Tab(indent, QTextOption::LeftTab));
    f.setTabPositions(tabs);
    start(f);
    const QTextCharFormat markerFormat = textFormat(markerFont, Theme::Colors::textSecondary());
    cursor_.insertText(numbered ? u'\t' + marker + u'\t' : marker + u'\t', markerFormat);
    MarkdownText::insertInline(cursor_, MarkdownInline::attributed(text, true),
                               textFormat(DisplayFonts::system(m_.body), Theme::Colors::textPrimary()));
  }

  void code(const QString& text, qreal top) {
    QTextFrameFormat frame;
    frame.setBorder(0);
    frame.setMargin(0);
    frame.setTopMargin(top);
    frame.setPadding(10);
    frame.setProperty(MarkdownTextView::codeFrameProperty, true);
    QTextFrame* inserted = cursor_.insertFrame(frame);
    cursor_.insertText(text, textFormat(DisplayFonts::monospaced(DisplayFonts::TextStyle::callout),
                                        Theme::Colors::textPrimary()));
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
  TextMeasures m_;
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
  QTextDocument* doc = view_->document();
  doc->clear();
  MarkdownDocumentBuilder builder(doc, style_);
  for (const MarkdownBlock& block : MarkdownParser::parse(text_)) builder.add(block);
  updateGeometry();
}

int MarkdownText::heightForWidth(int width) const {
  QTextDocument* doc = view_->document();
  const qreal saved = doc->textWidth();
  doc->setTextWidth(width);
  const int height = static_cast<int>(std::ceil(doc->size().height()));
  doc->setTextWidth(saved);
  return height;
}

QSize MarkdownText::sizeHint() const {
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
  for (const MarkdownInline::Run& run : rendered.runs) {
    if (run.start > at) cursor.insertText(rendered.text.mid(at, run.start - at), base);
    QTextCharFormat f = base;
    if (run.styles & MarkdownInline::code)
      f.setFont(DisplayFonts::monospaced(base.font().pixelSize() > 0 ? base.font().pixelSize() : 13,
                                         base.font().weight()));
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
