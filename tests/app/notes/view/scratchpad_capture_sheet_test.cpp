#include "notes/view/scratchpad_capture_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "notes/view/scratchpad_capture.h"
#include "notes/scratchpad_store.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

TEST(ScratchpadCaptureSheetTest, SuggestedTitle) {
  const QString sixty(60, u'x');
  const std::vector<std::pair<QString, QString>> cases = {
      {"\n  \t\n  first with content  \nsecond", "first with content"},
      {sixty + "y", sixty + QChar(0x2026)},
      {sixty, sixty},
      {QString(59, u'x') + QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD") + "z",
       QString(59, u'x') + QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD") + QChar(0x2026)},  // characters, not units
      {" \n\t \n\n", ""},
      {"", ""},
  };
  for (const auto& [captured, want] : cases) EXPECT_EQ(ScratchpadCaptureSheet::suggestedTitle(captured), want) << captured.toStdString();
}

TEST(ScratchpadCaptureSheetTest, ABlankTitleCannotBeConfirmed) {
  ScratchpadCaptureSheet sheet(QStringLiteral(" \n\n"), QStringLiteral("api"));
  QStringList confirmed;
  sheet.onConfirm = [&](const QString& title, const QString& comment) { confirmed << title << comment; };
  sheet.show();
  EXPECT_EQ(sheet.titleField()->text(), QString());
  EXPECT_FALSE(sheet.addButton()->isEnabled());
  QTest::keyClick(sheet.titleField(), Qt::Key_Return);
  QTest::keyClicks(sheet.titleField(), "   ");
  EXPECT_FALSE(sheet.addButton()->isEnabled());
  QTest::keyClick(sheet.titleField(), Qt::Key_Return);
  EXPECT_TRUE(confirmed.isEmpty());
  EXPECT_TRUE(sheet.isVisible());

  // Surrounding blanks go; the comment is passed as typed, blank lines and all.
  QTest::keyClicks(sheet.titleField(), "Log  ");
  EXPECT_TRUE(sheet.addButton()->isEnabled());
  sheet.commentField()->setPlainText(QStringLiteral("\n\n"));
  QTest::keyClick(sheet.titleField(), Qt::Key_Return);
  EXPECT_EQ(confirmed, QStringList({"Log", "\n\n"}));
  EXPECT_TRUE(sheet.isVisible()) << "the owner closes it";
}

TEST(ScratchpadCaptureSheetTest, AddFilesTheSectionAsACardDoes) {
  QTemporaryDir folder(testenv::home() + QStringLiteral("/capture-XXXXXX"));
  ScratchpadStore store(folder.path());
  QString noteId;
  int asked = 0;
  const auto noteFor = [&] {
    ++asked;
    if (noteId.isEmpty()) noteId = store.mint(QStringLiteral("api"), QStringLiteral("/src"));
    return noteId;
  };
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());

  QPointer<ScratchpadCaptureSheet> sheet = ScratchpadCapture::present(QStringLiteral("$ make\nok\n"), QStringLiteral("api"), noteFor, store);
  EXPECT_EQ(asked, 0) << "the note is minted only when something is filed";
  sheet->commentField()->setPlainText(QStringLiteral("  built fine "));
  sheet->addButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return sheet.isNull(); }));
  EXPECT_EQ(store.read(noteId), QStringLiteral("# api\n\n\n## $ make\n\nbuilt fine\n\n```text\n$ make\nok\n\n```\n"));

  // A note that cannot take the section keeps the sheet open with what was typed.
  QFile::setPermissions(store.notePath(noteId), QFileDevice::ReadOwner);
  sheet = ScratchpadCapture::present(QStringLiteral("second"), QStringLiteral("api"), noteFor, store);
  QTest::keyClick(sheet->titleField(), Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_FALSE(sheet.isNull());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("second"));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("The scratchpad could not be saved: the note file is read-only")));
  EXPECT_EQ(toasts.messages().first(), QStringLiteral("Added to the scratchpad"));
  sheet->reject();
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet.isNull(); }));
}

}  // namespace
