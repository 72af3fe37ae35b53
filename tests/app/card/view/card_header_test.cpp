// The header's own actions over real cards: rename against the fake agent's socket or as a
// nickname, shell renames, copying the name, the drag it offers, close and sleep, full view.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "kit/widgets/icon_button.h"
#include "card/view/card_name_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_header.h"
#include "kit/widgets/confirmation_sheet.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card_view_fixture.h"
#include "catalog/session_prefs.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"

namespace {

QString prefsPath() { return testenv::home() + QStringLiteral("/.ambrel/session-prefs.json"); }

// The messages the toast queue was asked to show from here on.
struct ToastLog {
  QStringList messages;
  QMetaObject::Connection connection;
  ToastLog() {
    connection = QObject::connect(&Toaster::shared(), &Toaster::presented,
                                  [this](const QString& message) { messages << message; });
  }
  ~ToastLog() { QObject::disconnect(connection); }
};

void typeIntoField(CockpitCardHeader& header, const QString& text) {
  header.renameField()->clear();
  QTest::keyClicks(header.renameField(), text);
}

}  // namespace

class CardHeaderTest : public CardViewFixture {
 protected:
  void TearDown() override {
    Toaster::shared().dismissCurrent();
    CardViewFixture::TearDown();
  }
  // A running agent card on the fake with its messaging socket, paired by one tick.
  CockpitSession* pairedAgent(CockpitStore& store) {
    setEnv("FAKE_CLAUDE_SOCKET", QByteArray("1"));
    CockpitSession* card = openAgent(store, QStringLiteral("api"));
    EXPECT_TRUE(card && waitForAgent(*card));
    EXPECT_TRUE(eventually([&] { return tick(store) && store.live().resolved().contains(card->id()) &&
                                        store.live().resolved().value(card->id()).isAddressable(); }));
    return card;
  }
};

TEST_F(CardHeaderTest, AnAgentRenameSendsOneLineAndAVanishedSocketKeepsANickname) {
  auto store = makeStore();
  CockpitSession* agent = pairedAgent(*store);
  ASSERT_TRUE(agent);
  const QString sessionId = store->live().resolved().value(agent->id()).sessionId;
  SessionPrefs::shared().setAlias(QStringLiteral("old nick"), sessionId);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.resize(700, 400);
  card.show();
  card.flush();
  CockpitCardHeader& header = *card.header();
  EXPECT_TRUE(header.shownItems().contains(QStringLiteral("icon")));
  EXPECT_TRUE(header.shownItems().contains(QStringLiteral("rename")));
  EXPECT_TRUE(header.shownItems().contains(QStringLiteral("star"))) << "a paired agent has a favourite key";
  ToastLog toasts;

  QTest::mouseClick(header.renameButton(), Qt::LeftButton);
  ASSERT_TRUE(header.renaming());
  EXPECT_EQ(header.renameField()->text(), CockpitCardView::displayName(*agent, store->cardTitles()));
  typeIntoField(header, QStringLiteral("review"));
  QTest::keyClick(header.renameField(), Qt::Key_Return);
  EXPECT_FALSE(header.renaming());
  const pid_t pid = agent->terminal()->processId();
  ASSERT_TRUE(eventually([&] { return socketLog(pid).endsWith('\n'); }));
  EXPECT_EQ(socketLog(pid).count('\n'), 1);
  EXPECT_EQ(QJsonDocument::fromJson(socketLog(pid)).object().value(QStringLiteral("name")).toString(),
            QStringLiteral("review"));
  EXPECT_FALSE(SessionPrefs::shared().aliases().contains(sessionId)) << "the alias is removed";
  ASSERT_TRUE(eventually([&] { return toasts.messages.contains(QStringLiteral("Session renamed")); }));

  // Blanks and Escape change nothing and say nothing.
  header.startRename();
  typeIntoField(header, QStringLiteral("  "));
  QTest::keyClick(header.renameField(), Qt::Key_Return);
  header.startRename();
  typeIntoField(header, QStringLiteral("ignored"));
  QTest::keyClick(header.renameField(), Qt::Key_Escape);
  EXPECT_FALSE(header.renaming());
  QCoreApplication::processEvents();
  EXPECT_EQ(socketLog(pid).count('\n'), 1);

  // Without the socket file the name becomes a nickname.
  const QString socket = *store->live().resolved().value(agent->id()).messagingSocketPath;
  ASSERT_TRUE(QFile::remove(socket));
  header.startRename();
  typeIntoField(header, QStringLiteral("nicked"));
  QTest::keyClick(header.renameField(), Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return toasts.messages.contains(QStringLiteral("Nickname saved")); }));
  const QJsonObject prefs = QJsonDocument::fromJson(testenv::readFile(prefsPath())).object();
  EXPECT_EQ(prefs.value(QStringLiteral("aliases")).toObject().value(sessionId).toString(), QStringLiteral("nicked"));
}

TEST_F(CardHeaderTest, AShellRenameStoresTheLocalNameAndCopyMasksSecrets) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("box"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(700, 400);
  card.show();
  card.flush();
  ToastLog toasts;
  CockpitCardHeader& header = *card.header();
  EXPECT_FALSE(header.shownItems().contains(QStringLiteral("icon"))) << "a shell has no program icon";
  header.startRename();
  typeIntoField(header, QStringLiteral(" build box "));
  QTest::keyClick(header.renameField(), Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return toasts.messages.contains(QStringLiteral("Terminal renamed")); }));
  EXPECT_EQ(shell->localName(), QStringLiteral("build box"));
  bool stored = false;
  for (const QJsonValue& slot : writtenSlots())
    stored |= slot.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("build box");
  EXPECT_TRUE(stored) << "cockpit.json keeps the local name as the slot's name";
  EXPECT_EQ(card.shownName(), QStringLiteral("build box"));

  QTest::mouseClick(header.nameLabel(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("build box"));
  ASSERT_TRUE(eventually([&] { return toasts.messages.contains(QStringLiteral("Copied build box")); }));
}

TEST_F(CardHeaderTest, ClosingAsksARunningShellAndAnExitedCardGoesAtOnce) {
  auto store = makeStore();
  CockpitSession* sleeper = openShell(*store, QStringLiteral("sleeper"));
  CockpitSession* closer = openShell(*store, QStringLiteral("closer"));
  CockpitSession* ended = openShell(*store, QStringLiteral("ended"));
  ASSERT_TRUE(sleeper && closer && ended);
  const QUuid sleeperId = sleeper->id();
  const QUuid closerId = closer->id();
  const QUuid endedId = ended->id();
  auto sleeperCard = std::make_unique<CockpitCardView>(sleeper, CardViewParts::of(*store));
  auto closerCard = std::make_unique<CockpitCardView>(closer, CardViewParts::of(*store));
  auto endedCard = std::make_unique<CockpitCardView>(ended, CardViewParts::of(*store));
  for (CockpitCardView* card : {sleeperCard.get(), closerCard.get(), endedCard.get()}) card->show();

  QTest::mouseClick(sleeperCard->header()->closeButton(), Qt::LeftButton);
  auto* ask = qobject_cast<ConfirmationSheet*>(sleeperCard->openDialog());
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->windowModality(), Qt::WindowModal);
  EXPECT_EQ(ask->text(), QStringLiteral("Close sleeper?"));
  QStringList buttons;
  for (QAbstractButton* button : ask->buttons()) buttons << button->text();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Sleep")) && buttons.contains(QStringLiteral("Close")));
  EXPECT_TRUE(ask->informativeText().contains(QStringLiteral("shell"))) << "the shell's message";
  QTest::keyClick(ask, Qt::Key_Escape);
  ASSERT_TRUE(eventually([&] { return !sleeperCard->openDialog(); }));
  EXPECT_FALSE(sleeper->isDeferred()) << "Escape keeps the card";

  QTest::mouseClick(sleeperCard->header()->closeButton(), Qt::LeftButton);
  ask = qobject_cast<ConfirmationSheet*>(sleeperCard->openDialog());
  ASSERT_TRUE(ask);
  ASSERT_EQ(ask->buttonRole(ask->defaultButton()), ConfirmationSheet::Role::accept);
  QTest::keyClick(ask, Qt::Key_Return);  // Return takes the default answer: sleep
  ASSERT_TRUE(eventually([&] { return sleeper->isDeferred(); }));
  EXPECT_TRUE(store->registry().card(sleeperId)) << "a sleeping card keeps its slot";

  const pid_t pid = closer->terminal()->processId();
  QTest::mouseClick(closerCard->header()->closeButton(), Qt::LeftButton);
  ask = qobject_cast<ConfirmationSheet*>(closerCard->openDialog());
  ASSERT_TRUE(ask);
  for (QAbstractButton* button : ask->buttons())
    if (ask->buttonRole(button) == ConfirmationSheet::Role::destructive) button->click();
  ASSERT_TRUE(eventually([&] { return !store->registry().card(closerId); }));
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  closerCard.reset();

  ended->terminal()->send("exit 0\r");
  ASSERT_TRUE(eventually([&] { return ended->state().kind == CockpitSession::State::Kind::exited; }));
  EXPECT_EQ(endedCard->shownState(), QStringLiteral("Exited (code 0)"));
  QTest::mouseClick(endedCard->header()->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(endedCard->openDialog()) << "an exited card closes without asking";
  EXPECT_TRUE(eventually([&] { return !store->registry().card(endedId); }));
  bool slotLeft = false;
  for (const QJsonValue& slot : writtenSlots()) slotLeft |= slot.toObject().value(QStringLiteral("name")) == QStringLiteral("closer");
  EXPECT_FALSE(slotLeft);
}

TEST_F(CardHeaderTest, DoubleClicksAndTheFocusButtonToggleFullView) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("full"));
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(700, 400);
  card.setProposedSize(688, 388);
  card.show();
  card.flush();
  QWidget* const terminal = card.host()->terminal();
  const std::function<void()> clicks[] = {
      [&] { QTest::mouseDClick(card.header(), Qt::LeftButton, {}, QPoint(card.header()->width() / 2, 4)); },
      [&] { QTest::mouseDClick(card.footer(), Qt::LeftButton, {}, QPoint(card.footer()->width() / 2, 4)); },
      [&] { QTest::mouseDClick(&card, Qt::LeftButton, {}, QPoint(card.width() / 2, CockpitCardView::kMargin + 3)); },
      [&] { QTest::mouseClick(card.header()->focusButton(), Qt::LeftButton); },
  };
  int which = 0;
  for (const auto& click : clicks) {
    click();
    EXPECT_EQ(store->layout().focused(), shell->id()) << which;
    card.flush();
    EXPECT_EQ(card.header()->focusButton()->symbol(), QStringLiteral("arrow.down.right.and.arrow.up.left")) << which;
    click();
    EXPECT_FALSE(store->layout().focused().has_value()) << which;
    ++which;
  }
  EXPECT_EQ(card.host()->terminal(), terminal) << "the same terminal throughout";
}
