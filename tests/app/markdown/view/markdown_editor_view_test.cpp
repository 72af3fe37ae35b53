#include "markdown/view/markdown_editor_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The largest font size the colouring gives the characters of a line.
int largestPixelSize(const QTextBlock& block) {
  int size = 0;
  for (const auto& range : block.layout()->formats())
    if (range.format.hasProperty(QTextFormat::FontPixelSize)) size = std::max(size, range.format.font().pixelSize());
  return size;
}

class MarkdownEditorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_.resize(400, 300);
    editor_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    QObject::connect(&editor_, &MarkdownEditorView::textEdited, [this](const QString& t) {
      bound_ = t;
      ++edits_;
    });
    QObject::connect(&editor_, &MarkdownEditorView::selectionEdited, [this](Utf16Range s) { selection_ = s; });
  }

  MarkdownEditorView editor_;
  QString bound_;
  Utf16Range selection_;
  int edits_ = 0;
};

TEST_F(MarkdownEditorViewTest, TypingWritesTheBindingOnceAndColoursTheHeading) {
  QTest::keyClicks(&editor_, "# Plan");
  EXPECT_EQ(bound_, QStringLiteral("# Plan"));
  EXPECT_EQ(edits_, 6) << "one report per keystroke, none from the colouring";
  EXPECT_EQ(largestPixelSize(editor_.document()->firstBlock()), 18);
  EXPECT_EQ(selection_, (Utf16Range{6, 0}));

  // The owner hands the same text back: nothing is reset, the selection stays.
  QTest::keyClick(&editor_, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&editor_, Qt::Key_Left, Qt::ShiftModifier);
  editor_.setBoundText(bound_, {0, 0});
  EXPECT_EQ(editor_.selectedRange(), (Utf16Range{4, 2}));
  EXPECT_EQ(edits_, 6);

  // Typing over the selection keeps the colouring current.
  QTest::keyClicks(&editor_, "ce");
  EXPECT_EQ(bound_, QStringLiteral("# Plce"));
  QTest::keyClick(&editor_, Qt::Key_Home);
  QTest::keyClick(&editor_, Qt::Key_Delete);
  EXPECT_EQ(largestPixelSize(editor_.document()->firstBlock()), 0) << "no longer a heading";
}

TEST_F(MarkdownEditorViewTest, OneUndoRestoresTheTextAndTheColouringFollows) {
  QTest::keyClicks(&editor_, "# Plan");
  EXPECT_EQ(editor_.document()->availableUndoSteps(), 1) << "the colouring adds no undo steps";
  QTest::keyClick(&editor_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_.toPlainText(), QString());
  EXPECT_EQ(bound_, QString());
  QTest::keyClick(&editor_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("# Plan"));
  EXPECT_EQ(largestPixelSize(editor_.document()->firstBlock()), 18);
}

TEST_F(MarkdownEditorViewTest, TheOwnersTextReplacesTheEditorsWithTheSelectionClamped) {
  struct Case {
    const char* before;
    Utf16Range selection;
    Utf16Range want;
  };
  const Case cases[] = {
      {"longer text here", {10, 3}, {5, 0}},
      {"longer text here", {3, 9}, {3, 2}},
      {"x", {1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    editor_.setPlainText(QString::fromUtf8(c.before));
    editor_.setBoundText(QStringLiteral("## ab"), c.selection);  // five characters
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("## ab"));
    EXPECT_EQ(editor_.selectedRange(), c.want);
    EXPECT_EQ(largestPixelSize(editor_.document()->firstBlock()), 16) << "level 2: 15.5 pt";
  }
  // A replaced text is one undoable edit.
  editor_.undo();
  EXPECT_EQ(editor_.toPlainText(), QStringLiteral("x"));
}

TEST_F(MarkdownEditorViewTest, PastedStylesArriveAsPlainTextAndTypingIsNotRewritten) {
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b style='color:red'>bold</b> <i>it</i>"));
  mime->setText(QStringLiteral("bold it"));
  QApplication::clipboard()->setMimeData(mime);
  editor_.paste();
  EXPECT_EQ(bound_, QStringLiteral("bold it"));
  for (QTextBlock::iterator it = editor_.document()->firstBlock().begin(); !it.atEnd(); ++it)
    EXPECT_FALSE(it.fragment().charFormat().font().bold());
  QTest::keyClicks(&editor_, " -- \"quoted\" 'x'");
  EXPECT_EQ(bound_, QStringLiteral("bold it -- \"quoted\" 'x'"));
}

TEST_F(MarkdownEditorViewTest, ColouringFollowsLinesInsertedAbove) {
  editor_.setPlainText(QStringLiteral("text\n# Title"));
  editor_.aplicarRealce(true);
  QTextCursor c(editor_.document());
  c.insertText(QStringLiteral("new line\n"));
  const QTextBlock title = editor_.document()->findBlockByNumber(2);
  EXPECT_EQ(title.text(), QStringLiteral("# Title"));
  EXPECT_EQ(largestPixelSize(title), 18);
  EXPECT_EQ(largestPixelSize(editor_.document()->findBlockByNumber(0)), 0);
  // A fence opened above colours every line after it as code.
  c.movePosition(QTextCursor::Start);
  c.insertText(QStringLiteral("```\n"));
  for (QTextBlock b = editor_.document()->findBlockByNumber(1); b.isValid(); b = b.next())
    EXPECT_FALSE(b.layout()->formats().isEmpty()) << b.text().toStdString();
  EXPECT_EQ(largestPixelSize(editor_.document()->findBlockByNumber(3)), 12) << "the code face";
}

}  // namespace
