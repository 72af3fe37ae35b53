#include "settings/view/onboarding/terms_text.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "markdown/markdown_inline.h"
#include "settings/help_links.h"
#include "settings/shipped_texts.h"
#include "settings/view/onboarding/shipped_text_window.h"

TermsText::TermsText(const QString& markdown, Targets targets, QWidget* parent)
    : QTextBrowser(parent), targets_(std::move(targets)) {
  setObjectName(QStringLiteral("termsText"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
  document()->setDocumentMargin(0);
  open = [this](const QUrl& url) {
    if (const auto shipped = ShippedTexts::nameOf(url)) ShippedTextWindow::present(*shipped, this);
    else QDesktopServices::openUrl(url);
  };
  fill(markdown);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if ((url.scheme() == QLatin1String("https") || ShippedTexts::nameOf(url)) && open) open(url);
  });
}

QUrl TermsText::openableTarget(const QString& written, const Targets& targets) {
  const bool terms = written == QLatin1String("terms");
  if (!terms && written != QLatin1String("privacy")) return HelpLinks::usable(written).value_or(QUrl());
  // Never a name to accept with nothing behind it: the build's address, else the shipped text.
  return HelpLinks::usable(terms ? targets.terms : targets.privacy).value_or(ShippedTexts::address(written));
}

void TermsText::fill(const QString& markdown) {
  const MarkdownInline::Rendered rendered = MarkdownInline::parse(markdown);
  QTextCursor cursor(document());
  QTextCharFormat base;
  base.setFont(DisplayFonts::system(13.5));
  base.setForeground(Theme::Colors::textPrimary());
  qsizetype at = 0;
  const auto plain = [&](qsizetype end) {
    if (end > at) cursor.insertText(rendered.text.mid(at, end - at), base);
    at = std::max(at, end);
  };
  for (const MarkdownInline::Run& run : rendered.runs) {
    plain(run.start);
    QTextCharFormat format = base;
    if (run.styles & MarkdownInline::bold) format.setFontWeight(QFont::Bold);
    if (run.styles & MarkdownInline::italic) format.setFontItalic(true);
    const QUrl target = (run.styles & MarkdownInline::link) ? openableTarget(run.url, targets_) : QUrl();
    if (!target.isEmpty()) {
      format.setAnchor(true);
      format.setAnchorHref(target.toString());
      format.setForeground(Theme::Colors::accent());
      format.setFontUnderline(true);
    }
    cursor.insertText(rendered.text.mid(run.start, run.length), format);
    at = run.start + run.length;
  }
  plain(rendered.text.size());
}

QSize TermsText::sizeHint() const {
  const int width = std::max(viewport()->width(), 200);
  QTextDocument* doc = document();
  doc->setTextWidth(width);
  return {width, static_cast<int>(std::ceil(doc->size().height())) + 2};
}

void TermsText::focusInEvent(QFocusEvent* event) {
  QTextBrowser::focusInEvent(event);
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
    focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}

void TermsText::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  document()->setTextWidth(viewport()->width());
  setFixedHeight(static_cast<int>(std::ceil(document()->size().height())) + 2);
}
