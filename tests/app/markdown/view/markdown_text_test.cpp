#include "markdown/view/markdown_text.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <gtest/gtest.h>

#include "markdown/view/markdown_text_view.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "support/test_env.h"

namespace {

QTextBlock blockWith(QTextDocument* doc, const QString& text) {
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (b.text().contains(text)) return b;
  return {};
}

// The format of the character at `offset` in the block holding `text`.
QTextCharFormat formatAt(QTextDocument* doc, const QString& text, qsizetype offset = 0) {
  const QTextBlock b = blockWith(doc, text);
  QTextCursor c(b);
  c.setPosition(b.position() + static_cast<int>(b.text().indexOf(text) + offset) + 1);
  return c.charFormat();
}

TEST(MarkdownTextTest, HeadingFacesPerStyle) {
  const QString text = QStringLiteral("# One\n\n## Two\n\n#### Four\n\nbody");
  MarkdownText prose(text, MarkdownText::Style::prose);
  MarkdownText compact(text, MarkdownText::Style::compact);
  struct Case {
    MarkdownText* view;
    const char* title;
    QFont want;
  };
  const Case cases[] = {
      {&prose, "One", DisplayFonts::serifBold(20)},
      {&prose, "Two", DisplayFonts::serifBold(17)},
      {&prose, "Four", DisplayFonts::serifBold(15)},
      {&prose, "body", DisplayFonts::system(15)},
      {&compact, "One", DisplayFonts::system(15, QFont::DemiBold)},
      {&compact, "Two", DisplayFonts::system(15, QFont::DemiBold)},
      {&compact, "Four", DisplayFonts::system(13.5, QFont::DemiBold)},
      {&compact, "body", DisplayFonts::system(13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QFont font = formatAt(c.view->document(), QString::fromLatin1(c.title)).font();
    EXPECT_EQ(font.families(), c.want.families());
    EXPECT_EQ(font.pixelSize(), c.want.pixelSize());
    EXPECT_EQ(font.weight(), c.want.weight());
  }
  EXPECT_EQ(formatAt(prose.document(), "Two").foreground().color(), Theme::Colors::textPrimary());
}

TEST(MarkdownTextTest, BlocksAreTextNeverHtml) {
  const QString text = QStringLiteral(
      "<b>not bold</b> &amp; <img src=x onerror=alert(1)>\n\n"
      "- item *one* and `mono`\n"
      "3. three\n"
      "12. twelve\n\n"
      "```\n<i>raw</i>\n  indented\n```\n"
      "---\n"
      "after");
  MarkdownText view(text, MarkdownText::Style::compact);
  QTextDocument* doc = view.document();
  EXPECT_TRUE(blockWith(doc, "<b>not bold</b> &amp; <img src=x onerror=alert(1)>").isValid());
  EXPECT_FALSE(formatAt(doc, "not bold").font().bold());
  EXPECT_EQ(blockWith(doc, "item one").text(), QStringLiteral("\u2022\titem one and mono"));
  EXPECT_EQ(formatAt(doc, "mono").font().families(), DisplayFonts::monospaced(13).families());
  EXPECT_TRUE(formatAt(doc, "item one", 5).fontItalic());
  EXPECT_EQ(blockWith(doc, "three").text(), QStringLiteral("\t3.\tthree"));
  EXPECT_EQ(formatAt(doc, "3.").foreground().color(), Theme::Colors::textSecondary());
  // The code block's lines sit in one frame, kept as written and never parsed.
  const QTextBlock code = blockWith(doc, "<i>raw</i>");
  ASSERT_TRUE(code.isValid());
  EXPECT_TRUE(view.view()->codeFrameAt(code.position()));
  EXPECT_EQ(view.view()->codeFrameAt(code.position()), view.view()->codeFrameAt(blockWith(doc, "indented").position()));
  EXPECT_EQ(blockWith(doc, "indented").text(), QStringLiteral("  indented"));
  EXPECT_FALSE(view.view()->codeFrameAt(blockWith(doc, "after").position()));
  int rules = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    rules += b.blockFormat().property(MarkdownTextView::ruleProperty).toBool() ? 1 : 0;
  EXPECT_EQ(rules, 1);

  MarkdownText empty(QStringLiteral("\n  \n"), MarkdownText::Style::prose);
  EXPECT_TRUE(empty.document()->toPlainText().isEmpty());
}

class MarkdownTextMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MarkdownText::linkOpener() = [this](const QUrl& url) { opened_.append(url); };
    view_ = std::make_unique<MarkdownText>(
        QStringLiteral("Some paragraph text here\n\nsee [a page](https://example.com/p) or [a file](file:///etc/passwd) "
                       "or [a script](javascript:alert(1))\n\n```\nselect me\nand me\n```\nafter the code"),
        MarkdownText::Style::prose);
    view_->resize(500, 400);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }
  void TearDown() override { MarkdownText::linkOpener() = nullptr; }

  QPoint pointAt(const QString& text, qsizetype offset) const {
    const QTextBlock b = blockWith(view_->document(), text);
    QTextCursor c(b);
    c.setPosition(b.position() + static_cast<int>(b.text().indexOf(text) + offset));
    return view_->view()->cursorRect(c).center() + QPoint(1, 0);
  }
  void drag(QPoint from, QPoint to) const {
    QWidget* port = view_->view()->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  }
  QString selected() const { return view_->view()->textCursor().selectedText(); }

  QList<QUrl> opened_;
  std::unique_ptr<MarkdownText> view_;
};

TEST_F(MarkdownTextMouseTest, OnlyCodeBlocksSelect) {
  drag(pointAt("Some paragraph", 0), pointAt("Some paragraph", 14));
  EXPECT_TRUE(selected().isEmpty());
  drag(pointAt("select me", 0), pointAt("select me", 6));
  EXPECT_EQ(selected(), QStringLiteral("select"));
  // A drag that leaves the code block stops at its end.
  drag(pointAt("select me", 0), pointAt("after the code", 5));
  EXPECT_EQ(selected(), QStringLiteral("select me\u2029and me"));
  drag(pointAt("after the code", 0), pointAt("and me", 3));
  EXPECT_TRUE(selected().isEmpty());
}

TEST_F(MarkdownTextMouseTest, LinksOpenOnlyWebAndMailAddresses) {
  QWidget* port = view_->view()->viewport();
  QTest::mouseClick(port, Qt::LeftButton, {}, pointAt("a file", 2));
  QTest::mouseClick(port, Qt::LeftButton, {}, pointAt("a script", 2));
  EXPECT_TRUE(opened_.isEmpty());
  QTest::mouseClick(port, Qt::LeftButton, {}, pointAt("a page", 2));
  EXPECT_EQ(opened_, QList<QUrl>({QUrl(QStringLiteral("https://example.com/p"))}));
  EXPECT_TRUE(MarkdownText::isOpenable(QUrl(QStringLiteral("mailto:a@b.c"))));
  EXPECT_FALSE(MarkdownText::isOpenable(QUrl(QStringLiteral("smb://host/share"))));
}

// Items line up: a wrapped line starts under the item's text, and one- and two-digit numbers end
// at the same edge.
TEST(MarkdownTextLayoutTest, ListMarkersLineUp) {
  MarkdownText view(QStringLiteral("3. three\n12. twelve\n- a bullet whose text is long enough to wrap onto a "
                                   "second line in a narrow view"),
                    MarkdownText::Style::prose);
  view.resize(260, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  MarkdownTextView* v = view.view();
  const auto xOf = [&](const QString& text, qsizetype offset) {
    const QTextBlock b = blockWith(view.document(), text);
    QTextCursor c(b);
    c.setPosition(b.position() + static_cast<int>(b.text().indexOf(text) + offset));
    return v->cursorRect(c).left();
  };
  EXPECT_NEAR(xOf("3.", 2), xOf("12.", 3), 1);       // the markers' trailing edges
  EXPECT_NEAR(xOf("three", 0), xOf("twelve", 0), 1);  // the texts
  const QTextBlock bullet = blockWith(view.document(), "a bullet");
  ASSERT_GT(bullet.layout()->lineCount(), 1);
  const int secondLine = bullet.layout()->lineAt(1).textStart();
  QTextCursor c(bullet);
  c.setPosition(bullet.position() + secondLine);
  EXPECT_NEAR(v->cursorRect(c).left(), xOf("a bullet", 0), 1);
}

// Layouts ask a width's height many times; each whole-document layout of a long answer is costly.
TEST(MarkdownTextLayoutTest, HeightsAreMeasuredOncePerWidthAndFollowChanges) {
  const QString paragraph = QStringLiteral("Some **bold** words and `code` that wrap over several lines of a narrow view. ");
  MarkdownText view(paragraph.repeated(20), MarkdownText::Style::prose);
  view.resize(420, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTextDocument* doc = view.document();
  const qreal shownWidth = doc->textWidth();
  int layouts = 0;
  QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, [&] { ++layouts; });

  const int narrow = view.heightForWidth(200);
  EXPECT_GT(layouts, 0);  // the count sees a measure that lays out
  EXPECT_EQ(doc->textWidth(), shownWidth) << "the shown layout keeps its width";
  layouts = 0;
  EXPECT_EQ(view.heightForWidth(200), narrow);
  EXPECT_EQ(layouts, 0) << "a width already measured is not laid out again";
  EXPECT_LT(view.heightForWidth(400), narrow);

  // After each change the height is the one a new view measures.
  const auto fresh = [&](const QString& text, const QFont& font) {
    MarkdownText other(text, MarkdownText::Style::prose);
    other.setFont(font);
    return other.heightForWidth(200);
  };
  view.setText(paragraph.repeated(30));
  EXPECT_GT(view.heightForWidth(200), narrow);
  EXPECT_EQ(view.heightForWidth(200), fresh(paragraph.repeated(30), view.font()));
  QFont large = view.font();
  large.setPixelSize(40);
  view.setFont(large);
  EXPECT_EQ(view.heightForWidth(200), fresh(paragraph.repeated(30), large));
  const int beforeEdit = view.heightForWidth(200);
  QTextCursor end(view.document());
  end.movePosition(QTextCursor::End);
  end.insertText(paragraph.repeated(10));
  EXPECT_GT(view.heightForWidth(200), beforeEdit);
}

// Whether the document's end is laid out: a relayout clears every block and lays out again only
// as far as the view shows, so a long text's last block then has no lines until later.
bool endLaidOut(QTextDocument* doc) { return doc->lastBlock().layout()->lineCount() > 0; }

// A long answer is laid out at the width it is shown at, once, and only as far as asked.
TEST(MarkdownTextLayoutTest, AFixedTextWidthIsLaidOutOnceAndOnlyAsFarAsAsked) {
  const QString paragraph = QStringLiteral("Some **bold** words and `code` that wrap over several lines of a narrow view.\n\n");
  const QString text = paragraph.repeated(300);
  MarkdownText reference(text, MarkdownText::Style::prose);
  const int wholeAt300 = reference.heightForWidth(300);

  MarkdownText view(text, MarkdownText::Style::prose);
  view.setFixedTextWidth(300);
  QTextDocument* doc = view.document();
  const int within = view.heightWithin(100);
  EXPECT_GT(within, 100);
  EXPECT_LT(within, wholeAt300 / 10) << "laid out past what was asked";
  EXPECT_FALSE(endLaidOut(doc));
  EXPECT_FALSE(view.hasHeightForWidth());
  EXPECT_EQ(view.heightForWidth(777), wholeAt300) << "every height is the one at the fixed width";
  EXPECT_EQ(doc->textWidth(), 300);

  MarkdownText shortText(paragraph, MarkdownText::Style::prose);
  shortText.setFixedTextWidth(300);
  EXPECT_EQ(shortText.heightWithin(100000), shortText.heightForWidth(300)) << "a short text's whole height";

  // Resizing the shown view: a fixed width keeps the layout, a view-wide one lays out again.
  struct Case {
    const char* name;
    int fixedWidth;
    bool keptOnResize;
  };
  for (const Case& c : {Case{"fixed", 300, true}, Case{"view-wide", 0, false}}) {
    SCOPED_TRACE(c.name);
    MarkdownText shown(text, MarkdownText::Style::prose);
    shown.setFixedTextWidth(c.fixedWidth);
    shown.resize(400, 300);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    ASSERT_TRUE(testenv::waitUntil([&] { return endLaidOut(shown.document()); }));
    shown.resize(520, 300);
    EXPECT_EQ(endLaidOut(shown.document()), c.keptOnResize);
    if (c.fixedWidth > 0) {
      EXPECT_EQ(shown.document()->textWidth(), c.fixedWidth);
    }
  }
}

}  // namespace
