#include "notes/view/scratchpad_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/symbol_view.h"
#include "markdown/view/markdown_editor_view.h"
#include "markdown/view/markdown_text.h"
#include "notes/view/scratchpad_text_surface.h"
#include "notes/scratchpad_store.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

class ScratchpadSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    noteId_ = store_.mint(QStringLiteral("api"), QStringLiteral("/src/api"));
    QObject::connect(&store_, &ScratchpadStore::noteWritten, [this] { ++writes_; });
    ASSERT_TRUE(toasts_.drain());
  }

  std::unique_ptr<ScratchpadSheet> open(std::optional<QString> group = std::nullopt) {
    auto sheet = std::make_unique<ScratchpadSheet>(noteId_, QStringLiteral("api"), group, store_);
    sheet->onDismiss = [this] { ++dismissed_; };
    sheet->open();
    return sheet;
  }
  static void type(ScratchpadSheet& sheet, const char* keys) {
    MarkdownEditorView* editor = sheet.surface()->editor();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, keys);
  }
  static void click(QWidget& in, const QString& name) {
    auto* button = in.findChild<QAbstractButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    button->click();
  }
  QByteArray noteFile() const { return testenv::readFile(store_.notePath(noteId_)); }

  QTemporaryDir folder_{testenv::home() + QStringLiteral("/sheet-XXXXXX")};
  ScratchpadStore store_{folder_.path()};
  QString noteId_;
  int writes_ = 0;
  int dismissed_ = 0;
  ToastWatch toasts_;
};

TEST_F(ScratchpadSheetTest, EveryWayOutSavesAChangeOnceAndNothingElse) {
  struct Way {
    const char* name;
    std::function<void(ScratchpadSheet&)> leave;
  };
  const Way ways[] = {
      {"Close", [](ScratchpadSheet& s) { click(s, QStringLiteral("Close")); }},
      {"Save", [](ScratchpadSheet& s) { click(s, QStringLiteral("Scratchpad Save")); }},
      {"host close", [](ScratchpadSheet& s) { s.close(); }},
      {"Escape", [](ScratchpadSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (bool edited : {false, true}) {
      writes_ = dismissed_ = 0;
      auto sheet = open();
      if (edited) type(*sheet, "x");
      way.leave(*sheet);
      EXPECT_FALSE(sheet->isVisible());
      EXPECT_EQ(dismissed_, 1);
      sheet.reset();  // the way out by destruction finds nothing left to save
      EXPECT_EQ(writes_, edited ? 1 : 0) << (edited ? "edited" : "unchanged");
    }
  }
  EXPECT_TRUE(noteFile().endsWith("xxxx")) << noteFile().toStdString();
  EXPECT_EQ(store_.notes().at(noteId_).title, QStringLiteral("api"));
  // Save tells that it saved, also when there was nothing to write.
  EXPECT_TRUE(toasts_.waitFor(QStringLiteral("Scratchpad saved")));
}

TEST_F(ScratchpadSheetTest, AFailedSaveKeepsTheSheetOpenWithTheText) {
  auto sheet = open();
  type(*sheet, "keep me");
  QFile::setPermissions(store_.notePath(noteId_), QFileDevice::ReadOwner);
  for (const char* way : {"Scratchpad Save", "Close"}) {
    click(*sheet, QString::fromLatin1(way));
    EXPECT_TRUE(sheet->isVisible()) << way;
  }
  sheet->close();
  EXPECT_TRUE(sheet->isVisible()) << "a host close that fails keeps it open too";
  EXPECT_EQ(sheet->text(), QStringLiteral("# api\n\nkeep me"));
  EXPECT_EQ(dismissed_, 0);
  EXPECT_EQ(writes_, 0);
  EXPECT_TRUE(toasts_.waitFor(QStringLiteral("The scratchpad could not be saved: the note file is read-only")))
      << toasts_.messages().join(u'|').toStdString();
  EXPECT_FALSE(toasts_.messages().contains(QStringLiteral("Scratchpad saved")));

  QFile::setPermissions(store_.notePath(noteId_), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  click(*sheet, QStringLiteral("Scratchpad Save"));
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(noteFile(), QByteArray("# api\n\nkeep me"));
}

// The delete question on screen over `sheet`, once it shows.
ConfirmationSheet* deleteQuestion(const ScratchpadSheet& sheet) {
  ConfirmationSheet* shown = nullptr;
  testenv::waitUntil([&] {
    for (ConfirmationSheet* box : sheet.findChildren<ConfirmationSheet*>())
      if (box->isVisible()) shown = box;
    return shown != nullptr;
  });
  return shown;
}

TEST_F(ScratchpadSheetTest, DeleteAsksFirstAndNothingWritesTheNoteBack) {
  auto sheet = open();
  type(*sheet, "unsaved");
  // Cancel by its button, by Return (the default) and by Escape: the note stays.
  for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    click(*sheet, QStringLiteral("Scratchpad Delete"));
    ConfirmationSheet* box = deleteQuestion(*sheet);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Delete this note?"));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    if (key == Qt::Key_unknown) click(*box, QStringLiteral("Session Drop Cancel"));
    else QTest::keyClick(box, key);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(QFile::exists(store_.notePath(noteId_)));
    // The answered question goes away, so that the next press finds only the sheet's own button.
    ASSERT_TRUE(testenv::waitUntil([&] { return sheet->findChildren<ConfirmationSheet*>().isEmpty(); }));
  }

  click(*sheet, QStringLiteral("Scratchpad Delete"));
  ConfirmationSheet* box = deleteQuestion(*sheet);
  ASSERT_TRUE(box);
  click(*box, QStringLiteral("Scratchpad Delete"));
  EXPECT_FALSE(sheet->isVisible());
  sheet.reset();
  EXPECT_FALSE(QFile::exists(store_.notePath(noteId_)));
  EXPECT_EQ(store_.notes().count(noteId_), 0u);
  EXPECT_EQ(writes_, 0);
}

TEST_F(ScratchpadSheetTest, ToolbarCommandsRewriteTextAndSelection) {
  store_.write(noteId_, QStringLiteral("abc"), {});
  auto sheet = open();
  ScratchpadTextSurface* surface = sheet->surface();
  surface->editor()->moveCursor(QTextCursor::End);
  click(*sheet, QStringLiteral("Scratchpad Bold"));
  EXPECT_EQ(surface->text(), QStringLiteral("abc****"));
  EXPECT_EQ(surface->selecao(), (Utf16Range{5, 0}));
  EXPECT_EQ(surface->editor()->selectedRange(), (Utf16Range{5, 0})) << "the caret between the pairs";
  click(*sheet, QStringLiteral("Scratchpad Bold"));
  EXPECT_EQ(surface->text(), QStringLiteral("abc"));
  EXPECT_EQ(surface->editor()->toPlainText(), QStringLiteral("abc"));

  // Numbered on three lines, then the preview: three items numbered 1.
  surface->editor()->selectAll();
  for (const char* line : {"a", "b", "c"}) {
    if (*line != 'a') QTest::keyClick(surface->editor(), Qt::Key_Return);
    QTest::keyClicks(surface->editor(), line);
  }
  surface->editor()->selectAll();
  click(*sheet, QStringLiteral("Scratchpad Numbered"));
  EXPECT_EQ(surface->text(), QStringLiteral("1. a\n1. b\n1. c"));
  sheet->setMode(ScratchpadSheet::Mode::preview);
  QStringList items;
  for (QTextBlock b = sheet->preview()->document()->begin(); b.isValid(); b = b.next()) items << b.text();
  EXPECT_EQ(items, QStringList({"\t1.\ta", "\t1.\tb", "\t1.\tc"}));
  sheet->setMode(ScratchpadSheet::Mode::edit);
  click(*sheet, QStringLiteral("Scratchpad Numbered"));
  EXPECT_EQ(surface->text(), QStringLiteral("a\nb\nc"));
}

TEST_F(ScratchpadSheetTest, FooterAndPreviewFollowTheCurrentText) {
  store_.write(noteId_, QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), {});  // one character
  auto sheet = open(QStringLiteral("Backend"));
  const auto labelsText = [&] {
    QStringList all;
    for (QLabel* l : sheet->findChildren<QLabel*>()) all << l->text();
    return all;
  };
  EXPECT_TRUE(labelsText().contains(QStringLiteral("1 characters")));
  EXPECT_TRUE(labelsText().contains(QStringLiteral("Shared with Backend")));
  EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("scratchpadBadge"))->findChild<SymbolView*>()->symbol() ==
              QStringLiteral("person.2"));
  type(*sheet, "ab");
  EXPECT_TRUE(labelsText().contains(QStringLiteral("3 characters"))) << "unsaved edits count";

  auto privateSheet = std::make_unique<ScratchpadSheet>(noteId_, QStringLiteral("api"), std::nullopt, store_);
  EXPECT_EQ(privateSheet->findChild<QWidget*>(QStringLiteral("scratchpadBadge"))->findChild<SymbolView*>()->symbol(),
            QStringLiteral("lock"));

  // Blank text: the empty-preview text in preview, and no placeholder while editing.
  MarkdownEditorView* editor = sheet->surface()->editor();
  editor->selectAll();
  QTest::keyClicks(editor, "  ");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, " ");
  sheet->setMode(ScratchpadSheet::Mode::preview);
  EXPECT_FALSE(sheet->preview()->isVisibleTo(sheet.get()));
  EXPECT_TRUE(labelsText().contains(QStringLiteral("Nothing to preview yet.")));
  sheet->setMode(ScratchpadSheet::Mode::edit);
  QLabel* placeholder = nullptr;
  for (QLabel* l : sheet->surface()->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("Write in markdown"))) placeholder = l;
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(placeholder->isVisibleTo(sheet.get()));
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_TRUE(placeholder->isVisibleTo(sheet.get()));
}

}  // namespace
