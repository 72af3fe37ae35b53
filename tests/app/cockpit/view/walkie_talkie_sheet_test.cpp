// The broadcast sheet over a real store with real shells and the fake agent: the send with its
// confirmations, the risky second question, skipped and vanished cards, the keys, the list and
// the megaphone that opens it.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_global_controls.h"
#include "cockpit/view/cockpit_window_view.h"
#include "cockpit/view/walkie_talkie_row_view.h"
#include "cockpit/view/walkie_talkie_sheet.h"
#include "app/cockpit/store_fixture.h"  // CockpitStoreProbe
#include "cockpit_fixture.h"
#include "kit/toaster.h"
#include "kit/widgets/icon_button.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "cockpit/card_typing.h"
#include "cockpit/card_titles.h"

namespace {

class WalkieTalkieSheetTest : public CockpitFixture {
 protected:
  // Ticks a row as a user would, by clicking it.
  static void tick(WalkieTalkieSheet& sheet, const CockpitSession* card) {
    // A card joins the list once it runs, and takes its place at the next layout pass.
    ASSERT_TRUE(eventually([&] {
      WalkieTalkieRowView* row = sheet.rowView(card->id());
      return row && row->isVisible() && row->height() > 0;
    }));
    WalkieTalkieRowView* row = sheet.rowView(card->id());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
  }
  static bool answer(const QPointer<ConfirmationSheet>& dialog, const char* button) {
    if (!eventually([&] { return dialog && dialog->isVisible(); })) return false;
    auto* pressed = dialog->findChild<QPushButton*>(QLatin1String(button));
    if (!pressed) return false;
    pressed->click();
    return true;
  }
  // Cancels the question by its button, by Return (Cancel is the default) or by Escape.
  static bool cancel(const QPointer<ConfirmationSheet>& dialog, Qt::Key key) {
    if (key == Qt::Key_unknown) return answer(dialog, "walkieDialogCancel");
    if (!eventually([&] { return dialog && dialog->isVisible(); })) return false;
    if (dialog->buttonRole(dialog->defaultButton()) != ConfirmationSheet::Role::reject) return false;
    QTest::keyClick(dialog, key);
    return eventually([&] { return !dialog; });
  }
  static QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  ToastWatch toasts;
};

TEST_F(WalkieTalkieSheetTest, ConfirmedTextReachesEveryTickedShellAndClosesTheSheet) {
  auto store = makeStore();
  CockpitSession* one = openShell(*store, folder("one"));
  CockpitSession* two = openShell(*store, folder("two"));
  ASSERT_TRUE(one && two);
  const QString out = QDir::home().filePath("x");
  WalkieTalkieSheet sheet(store.get());
  sheet.open();
  EXPECT_TRUE(eventually([&] { return sheet.focusWidget() == sheet.messageField(); })) << "the message takes the keyboard";
  const QStringList twoFolders{"Other", "  one", one->requestedName(), "  two", two->requestedName()};
  EXPECT_TRUE(eventually([&] { return sheet.listedTexts() == twoFolders; })) << "two folders: each gets its heading";
  EXPECT_FALSE(sheet.sendButton()->isEnabled());
  tick(sheet, one);
  tick(sheet, two);
  EXPECT_EQ(sheet.countLabel()->text(), "2 selected");
  EXPECT_TRUE(sheet.rowView(one->id())->checkBox()->isChecked());

  // Return types a line feed; the text is trimmed for the confirmation and the send.
  QTest::keyClicks(sheet.messageField(), "echo hi >> " + out);
  QTest::keyClick(sheet.messageField(), Qt::Key_Return);
  EXPECT_EQ(sheet.messageField()->toPlainText(), "echo hi >> " + out + "\n");
  EXPECT_TRUE(sheet.sendButton()->isEnabled());
  EXPECT_EQ(sheet.sendButton()->text(), "Send to 2");
  QTest::keyClick(sheet.messageField(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(eventually([&] { return sheet.confirmDialog() && sheet.confirmDialog()->isVisible(); }));
  EXPECT_EQ(sheet.confirmDialog()->parentWidget(), &sheet);
  EXPECT_EQ(sheet.confirmDialog()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet.confirmDialog()->informativeText(),
            QString::fromUtf8("“echo hi >> %1” will be typed into 2 sessions.").arg(out));

  // Cancel, Return and Escape keep everything and send nothing.
  for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    if (key != Qt::Key_unknown) sheet.sendButton()->click();
    ASSERT_TRUE(cancel(sheet.confirmDialog(), key));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.model().selected.size(), 2);
  }
  EXPECT_TRUE(toasts.messages().isEmpty());
  sheet.sendButton()->click();
  ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
  EXPECT_TRUE(toasts.waitFor("Sent to 2"));
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  EXPECT_TRUE(eventually([&] { return fileText(out) == "hi\nhi\n"; })) << fileText(out).toStdString();
}

TEST_F(WalkieTalkieSheetTest, RiskyTextForAShellAsksAgainAndAgentsAloneAreNotAsked) {
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  auto store = makeStore();
  CockpitSession* fake = openAgent(*store, "agent");
  CockpitSession* one = openShell(*store, folder("one"));
  CockpitSession* two = openShell(*store, folder("two"));
  ASSERT_TRUE(fake && one && two);
  const QString doomed = QDir::home().filePath("y");
  ASSERT_TRUE(QDir().mkpath(doomed));
  const QString risky = "rm -rf " + doomed;

  WalkieTalkieSheet sheet(store.get());
  sheet.open();
  ASSERT_TRUE(eventually([&] { return store->typing().broadcastableSessions().size() == 3; }));
  sheet.model().selected = {fake->id(), one->id(), two->id()};
  sheet.messageField()->setPlainText(risky);
  sheet.requestSend();
  ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
  ASSERT_TRUE(eventually([&] { return sheet.riskyDialog() && sheet.riskyDialog()->isVisible(); }));
  EXPECT_EQ(sheet.riskyDialog()->windowTitle(), "Send a risky command?");
  const QString body = sheet.riskyDialog()->informativeText();
  EXPECT_TRUE(body.contains(QStringLiteral("rm\\s+-rf?\\b"))) << body.toStdString();
  EXPECT_TRUE(body.contains("in 2 shells")) << body.toStdString();
  // Cancel, Return and Escape type nothing.
  for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    if (key != Qt::Key_unknown) {
      sheet.requestSend();
      ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
    }
    ASSERT_TRUE(cancel(sheet.riskyDialog(), key));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(QFileInfo::exists(doomed)) << "cancelled: nothing typed";
    EXPECT_TRUE(toasts.messages().isEmpty());
  }

  // To the agent alone the same text goes out after the first confirmation.
  sheet.model().selected = {fake->id()};
  sheet.requestSend();
  ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
  EXPECT_TRUE(toasts.waitFor("Sent to 1"));
  const pid_t pid = fake->terminal()->processId();
  EXPECT_TRUE(eventually([&] { return input(pid).contains("\x1b[200~" + risky.toUtf8() + "\x1b[201~\r"); }));
  EXPECT_TRUE(QFileInfo::exists(doomed));
}

TEST_F(WalkieTalkieSheetTest, SkippedAndVanishedCardsKeepTheSheetOpen) {
  auto store = makeStore();
  CockpitSession* one = openShell(*store, folder("one"));
  CockpitSession* two = openShell(*store, folder("two"));
  ASSERT_TRUE(one && two);
  const QString out = QDir::home().filePath("z");
  WalkieTalkieSheet sheet(store.get());
  sheet.open();
  tick(sheet, one);
  tick(sheet, two);
  const QString twoName = two->requestedName();
  ::kill(two->terminal()->processId(), SIGKILL);
  ASSERT_TRUE(eventually([&] { return two->state().kind == CockpitSession::State::Kind::exited; }));
  EXPECT_TRUE(eventually([&] { return !sheet.rowView(two->id()) || sheet.rowView(two->id())->isHidden(); }))
      << "an exited card leaves the list";
  EXPECT_EQ(sheet.countLabel()->text(), "2 selected") << "and stays selected";

  sheet.messageField()->setPlainText("echo again >> " + out);
  for (int round = 1; round <= 2; ++round) {
    sheet.requestSend();
    ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
    EXPECT_TRUE(toasts.waitFor("Sent to 1; skipped (not running): " + twoName));
    EXPECT_TRUE(sheet.isVisible()) << round;
    EXPECT_EQ(sheet.messageField()->toPlainText(), "echo again >> " + out);
  }
  EXPECT_TRUE(eventually([&] { return fileText(out) == "again\nagain\n"; })) << fileText(out).toStdString();

  // Every selected card closed: the send typed into nothing, which is no success.
  toasts.drain();
  sheet.model().selected = {QUuid::createUuid()};
  sheet.requestSend();
  ASSERT_TRUE(answer(sheet.confirmDialog(), "walkieConfirmSend"));
  EXPECT_TRUE(toasts.waitFor("Sent to 0"));
  ASSERT_TRUE(Toaster::shared().current().has_value());
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::info);
  EXPECT_TRUE(sheet.isVisible());
}

TEST_F(WalkieTalkieSheetTest, TheListFollowsFiltersAndRenamesWithoutRemakingRows) {
  auto store = makeStore();
  CockpitSession* one = openShell(*store, folder("one"));
  CockpitSession* two = openShell(*store, folder("one"));
  ASSERT_TRUE(one && two);
  CockpitStoreProbe::setTitles(*store, {{one->id(), "beta"}, {two->id(), "Alpha"}});
  WalkieTalkieSheet sheet(store.get());
  sheet.open();
  EXPECT_TRUE(eventually([&] { return sheet.listedTexts() == QStringList{"Other", "Alpha", "beta"}; }))
      << "one folder in one project: no folder heading; " << sheet.listedTexts().join('|').toStdString();
  EXPECT_TRUE(sheet.tagStrip()->isHidden());
  EXPECT_FALSE(sheet.deselectAllButton()->isEnabled());
  tick(sheet, two);

  sheet.searchField()->setText("BET");
  EXPECT_EQ(sheet.listedTexts(), (QStringList{"Other", "beta"}));
  EXPECT_FALSE(sheet.tagStrip()->isHidden());
  EXPECT_EQ(sheet.countLabel()->text(), "1 selected") << "a hidden tick stays";
  sheet.selectAllButton()->click();
  EXPECT_EQ(sheet.model().selected, (QSet<QUuid>{one->id(), two->id()}));
  sheet.searchField()->setText("nothing matches");
  EXPECT_FALSE(sheet.emptyLabel()->isHidden());
  EXPECT_EQ(sheet.emptyLabel()->text(), "No running session");
  EXPECT_FALSE(sheet.selectAllButton()->isEnabled());
  const auto shownTags = [&] {
    QStringList texts;
    for (QWidget* tag : sheet.tagStrip()->findChildren<QWidget*>("walkieTag"))
      if (!tag->isHidden()) texts.append(tag->findChild<QLabel*>()->text());
    return texts;
  };
  EXPECT_EQ(shownTags(), QStringList{"Search: nothing matches"});
  // A team chosen from its menu adds its tag after the search's; its remove button takes it alone.
  Q_EMIT sheet.teamMenu()->menu()->aboutToShow();
  for (QAction* action : sheet.teamMenu()->menu()->actions())
    if (action->text() == "No team") action->trigger();
  EXPECT_EQ(shownTags(), (QStringList{"Search: nothing matches", "Team: No team"}));
  QTest::mouseClick(sheet.tagStrip()->findChildren<QWidget*>("walkieTag").value(3)->findChild<QWidget*>("walkieTagRemove"),
                    Qt::LeftButton);
  EXPECT_EQ(shownTags(), QStringList{"Search: nothing matches"});
  EXPECT_EQ(sheet.model().teamFilter, WalkieTeamFilter::all());
  QWidget* remove = nullptr;
  for (QWidget* tag : sheet.tagStrip()->findChildren<QWidget*>("walkieTag"))
    if (!tag->isHidden()) remove = tag->findChild<QWidget*>("walkieTagRemove");
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_TRUE(sheet.searchField()->text().isEmpty());
  EXPECT_TRUE(sheet.tagStrip()->isHidden());
  EXPECT_TRUE(shownTags().isEmpty());
  EXPECT_EQ(sheet.rowViewsMade(), 2) << "rows are moved, never remade";

  // A rename moves the row at the next refresh and keeps its tick.
  CockpitStoreProbe::setTitles(*store, {{one->id(), "Aardvark"}, {two->id(), "Alpha"}});
  Q_EMIT store->cardTitles().titlesChanged();
  EXPECT_TRUE(eventually([&] { return sheet.listedTexts() == QStringList{"Other", "Aardvark", "Alpha"}; }))
      << sheet.listedTexts().join('|').toStdString();
  EXPECT_TRUE(sheet.rowView(one->id())->checkBox()->isChecked());
  sheet.deselectAllButton()->click();
  EXPECT_TRUE(sheet.model().selected.isEmpty());
}

TEST_F(WalkieTalkieSheetTest, TheMegaphoneOpensTheSheetAndEscapeClosesItUnsent) {
  auto store = makeStore();
  CockpitSession* one = openShell(*store, folder("one"));
  ASSERT_NE(one, nullptr);
  WindowWatch watch([] {});
  CockpitWindowView::Slots slots;
  slots.makeBroadcastSheet = [&store](QWidget* parent) -> QDialog* { return new WalkieTalkieSheet(store.get(), parent); };
  CockpitWindowView view(store.get(), &watch, slots, viewStores.cockpit());
  view.resize(1000, 800);
  view.show();
  auto* controls = view.findChild<CockpitGlobalControls*>();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->broadcast()->isEnabled());
  QTest::mouseClick(controls->broadcast(), Qt::LeftButton);
  EXPECT_TRUE(watch.walkieSheetRequested());
  ASSERT_TRUE(eventually([&] { return view.broadcastSheet() && view.broadcastSheet()->isVisible(); }));
  auto* sheet = qobject_cast<WalkieTalkieSheet*>(view.broadcastSheet());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->width(), WalkieTalkieSheet::kWidth);
  sheet->model().selected = {one->id()};
  sheet->messageField()->setPlainText("echo never");
  QTest::keyClick(sheet->messageField(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !view.broadcastSheet(); }));
  EXPECT_FALSE(watch.walkieSheetRequested());
  EXPECT_FALSE(screenText(*one).contains("never"));

  // The next opening starts empty.
  QTest::mouseClick(controls->broadcast(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return view.broadcastSheet() && view.broadcastSheet()->isVisible(); }));
  sheet = qobject_cast<WalkieTalkieSheet*>(view.broadcastSheet());
  EXPECT_TRUE(sheet->messageField()->toPlainText().isEmpty());
  EXPECT_TRUE(sheet->model().selected.isEmpty());
}

}  // namespace
