// Emphasis, code spans, links, autolinks and backslash escapes against a reference CommonMark
// implementation: each input of the fixture is one paragraph for cmark-gfm, whose HTML is read back
// into the same styled characters the inline parser gives.
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "markdown/markdown_inline.h"
#include "support/test_env.h"

namespace {

struct Cell {
  QChar ch;
  unsigned styles = 0;
  QString url;
  bool operator==(const Cell&) const = default;
};

// The escaping of link destinations in the reference's HTML: UTF-8 bytes outside its safe set
// become %XX.
QString escapedHref(const QString& url) {
  static const QByteArray safe = "-_.+!*'(),%#@?=;:/,+&$~";
  QString out;
  for (const char byte : url.toUtf8()) {
    const auto c = static_cast<unsigned char>(byte);
    if (std::isalnum(c) || safe.contains(static_cast<char>(c))) out += QChar(c);
    else out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
  }
  return out;
}

std::vector<Cell> cellsOf(const MarkdownInline::Rendered& r) {
  std::vector<Cell> out;
  for (QChar c : r.text) out.push_back({c, 0, {}});
  for (const auto& run : r.runs)
    for (qsizetype i = run.start; i < run.start + run.length; ++i) {
      out[static_cast<size_t>(i)].styles = run.styles;
      out[static_cast<size_t>(i)].url = run.styles & MarkdownInline::link ? escapedHref(run.url) : QString();
    }
  return out;
}

QString unescapeHtml(QString s) {
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  s.replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return s;
}

// One paragraph of the reference's HTML, read as styled characters.
std::vector<Cell> cellsOfHtml(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<(/?)(em|strong|code|del|a)( href=\"([^\"]*)\"[^>]*)?>"));
  std::vector<Cell> out;
  int em = 0, strong = 0, code = 0, del = 0;
  QStringList links;
  qsizetype at = 0;
  const auto text = [&](const QString& part) {
    unsigned styles = 0;
    if (em) styles |= MarkdownInline::italic;
    if (strong) styles |= MarkdownInline::bold;
    if (code) styles |= MarkdownInline::code;
    if (del) styles |= MarkdownInline::strike;
    if (!links.isEmpty()) styles |= MarkdownInline::link;
    for (QChar c : unescapeHtml(part)) out.push_back({c, styles, links.isEmpty() ? QString() : links.last()});
  };
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    text(html.mid(at, m.capturedStart() - at));
    at = m.capturedEnd();
    const int step = m.captured(1).isEmpty() ? 1 : -1;
    const QString name = m.captured(2);
    if (name == u"em") em += step;
    else if (name == u"strong") strong += step;
    else if (name == u"code") code += step;
    else if (name == u"del") del += step;
    else if (step > 0) links.append(unescapeHtml(m.captured(4)));
    else if (!links.isEmpty()) links.removeLast();
  }
  text(html.mid(at));
  return out;
}

std::string show(const std::vector<Cell>& cells) {
  std::string out;
  unsigned styles = 0;
  QString url;
  for (const Cell& c : cells) {
    if (c.styles != styles || c.url != url) {
      out += "{" + std::to_string(c.styles) + (c.url.isEmpty() ? "" : " " + c.url.toStdString()) + "}";
      styles = c.styles;
      url = c.url;
    }
    out += QString(c.ch).toStdString();
  }
  return out;
}

TEST(MarkdownInlineOracleTest, AgreesWithTheReferenceOnEveryFixture) {
  QStringList inputs;
  const QString fixture =
      QString::fromUtf8(testenv::readFile(testenv::source("tests/app/markdown/fixtures/inline_oracle.txt")));
  for (const QString& line : fixture.split(u'\n'))
    if (!line.isEmpty() && !line.startsWith(QStringLiteral("# "))) inputs.append(line);
  ASSERT_GT(inputs.size(), 150);

  QProcess cmark;
  cmark.start(QStringLiteral("cmark-gfm"), {QStringLiteral("-e"), QStringLiteral("strikethrough")});
  ASSERT_TRUE(cmark.waitForStarted()) << "cmark-gfm is in scripts/packages.txt; run scripts/install-deps.sh";
  cmark.write(inputs.join(QStringLiteral("\n\n")).toUtf8());
  cmark.closeWriteChannel();
  ASSERT_TRUE(cmark.waitForFinished(30000));
  QStringList paragraphs;
  for (const QString& line : QString::fromUtf8(cmark.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QStringLiteral("<p>")) && line.endsWith(QStringLiteral("</p>")))
      paragraphs.append(line.mid(3, line.size() - 7));
  ASSERT_EQ(paragraphs.size(), inputs.size());

  for (qsizetype i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].toStdString());
    EXPECT_EQ(show(cellsOf(MarkdownInline::parse(inputs[i]))), show(cellsOfHtml(paragraphs[i])));
  }
}

}  // namespace
