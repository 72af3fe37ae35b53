// A supervised card's guard dialog and the scratchpad sheets the terminal's menu opens: the
// dialog raised by a held "/compact" typed into the real agent, its answers at the fake's input,
// the message's amounts, and notes appended under the temporary HOME.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/card_guard_confirmation.h"
#include "card/view/card_guard_dialog.h"
#include "card/view/card_scratchpad.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_prefs.h"
#include "kit/toaster.h"
#include "notes/scratchpad_store.h"
#include "notes/view/scratchpad_capture_sheet.h"
#include "notes/view/scratchpad_sheet.h"
#include "support/test_env.h"
#include "tendrel/ambrel_config.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_settings.h"
#include "cockpit/cockpit_restore.h"

namespace {

// 100,000 tokens cached of a model at 5 USD per million input tokens, a fresh session starting
// from 20,000, a five-minute window armed ten seconds ago: "/compact" is held.
CacheBar warmBar() {
  CacheBar bar;
  bar.armedAt = QDateTime::currentDateTime().addSecs(-10);
  bar.ttl = 300;
  bar.prefixTokens = 100000;
  bar.freshPrefixTokens = 20000;
  bar.model = QStringLiteral("claude-opus-5");
  return bar;
}

void typeLine(CockpitSession& card, const QString& text) {
  FocusAwareTerminalView view(*card.terminal());  // typed into as the user types
  QTest::keyClicks(&view, text);
  QTest::keyClick(&view, Qt::Key_Return);
}

// The toasts asked for while `action` runs, whether or not the queue has shown them yet.
QStringList toastsDuring(const std::function<void()>& action) {
  QStringList asked;
  Toaster::shared().setMessageFilter([&asked](const QString& message) {
    asked.append(message);
    return message;
  });
  action();
  Toaster::shared().setMessageFilter(nullptr);
  return asked;
}

QAction* menuAction(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

class CardGuardTest : public CardViewFixture {
 protected:
  // The store restored from a cockpit.json holding one supervised agent slot, woken.
  CockpitSession* supervisedCard(std::unique_ptr<CockpitStore>& store) {
    const QJsonArray slots{QJsonObject{{"cwd", folder(QStringLiteral("supervised"))},
                                       {"name", "supervised"},
                                       {"ambrel", AmbrelConfig::standard().toJson()}}};
    QDir().mkpath(QFileInfo(CockpitPrefs::file()).absolutePath());
    if (!testenv::writeFile(CockpitPrefs::file(), QJsonDocument(QJsonObject{{"slots", slots}}).toJson())) return nullptr;
    store = makeStore();
    if (store->registry().sessions().size() != 1) return nullptr;
    CockpitSession* card = store->registry().sessions()[0];
    store->restore().wakeIfNeeded(card->id());
    return waitForAgent(*card) ? card : nullptr;
  }
};

TEST_F(CardGuardTest, AHeldCompactAsksAndOnlyRunAnywaySendsTheReturn) {
  std::unique_ptr<CockpitStore> store;
  CockpitSession* session = supervisedCard(store);
  ASSERT_TRUE(session);
  ASSERT_TRUE(CockpitCardState::isSupervised(*session));
  CockpitCardView card(session, CardViewParts::of(*store));
  card.resize(560, 420);
  card.show();
  const pid_t pid = session->terminal()->processId();
  session->setCacheBar(warmBar());

  typeLine(*session, QStringLiteral("/compact"));
  ASSERT_TRUE(testenv::waitUntil([&] { return card.guardConfirmation()->dialog(); }, patience));
  CardGuardDialog* dialog = card.guardConfirmation()->dialog();
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->text(), QStringLiteral("Compact now and lose the warm cache?"));
  EXPECT_EQ(dialog->informativeText(),
            QStringLiteral("A turn on the warm cache costs about $0.05; this writes the cache again for about $0.12. "
                           "It pays back after about 4 turns.\n\nEstimates at list prices, in dollars."));
  EXPECT_EQ(dialog->runButton()->text(), QStringLiteral("Run Anyway"));
  EXPECT_EQ(dialog->escapeButton(), dialog->cancelButton());
  EXPECT_EQ(inputBeforeMarker(*session), QByteArray("/compact")) << "the held line waits while the dialog shows";

  dialog->runButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.guardConfirmation()->dialog(); }, patience));
  EXPECT_FALSE(session->pendingGuard());
  EXPECT_TRUE(eventually([&] { return input(pid).count('\r') == 1; }));

  // Cancelled: no Return, and the typed line stays in the agent's input.
  typeLine(*session, QStringLiteral("/compact"));
  ASSERT_TRUE(testenv::waitUntil([&] { return card.guardConfirmation()->dialog(); }, patience));
  card.guardConfirmation()->dialog()->cancelButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.guardConfirmation()->dialog(); }, patience));
  EXPECT_FALSE(session->pendingGuard());
  const std::optional<QByteArray> after = inputBeforeMarker(*session);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->count('\r'), 1);
  EXPECT_TRUE(after->endsWith("/compact"));

  // Escape, and Return on the default Cancel, dismiss and drop the prompt the same way.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    typeLine(*session, QString());
    ASSERT_TRUE(testenv::waitUntil([&] { return card.guardConfirmation()->dialog(); }, patience));
    CardGuardDialog* shown = card.guardConfirmation()->dialog();
    EXPECT_EQ(shown->defaultButton(), shown->cancelButton());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QTest::keyClick(shown, key);
    ASSERT_TRUE(testenv::waitUntil([&] { return !card.guardConfirmation()->dialog(); }, patience));
    EXPECT_FALSE(session->pendingGuard());
    EXPECT_EQ(input(pid).count('\r'), 1);
  }

  // A prompt cleared elsewhere (the card put to sleep) takes the dialog away.
  typeLine(*session, QString());
  ASSERT_TRUE(testenv::waitUntil([&] { return card.guardConfirmation()->dialog(); }, patience));
  session->cancelGuard();
  EXPECT_TRUE(testenv::waitUntil([&] { return !card.guardConfirmation()->dialog(); }, patience));
  EXPECT_EQ(input(pid).count('\r'), 1);
  session->stop();
}

TEST_F(CardGuardTest, TitlesAndMessagesFollowTheHeldPrompt) {
  const auto prompt = [](std::optional<TendrelCommand> command, qint64 prefix, std::optional<double> untouched,
                         std::optional<double> after, std::optional<qint64> payback = {},
                         std::optional<double> rate = {}) {
    TendrelGuardPrompt value;
    value.command = command;
    value.prefixTokens = prefix;
    value.costIfUntouched = untouched;
    value.costAfter = after;
    value.paybackTurns = payback;
    value.rateInput = rate;
    return value;
  };
  const QString disclaimer = QStringLiteral("\n\nEstimates at list prices, in dollars.");
  const QString noPrice = QStringLiteral("The price of this model is not known, so no cost can be estimated.");
  const QString noData = QStringLiteral("No usage has been seen for this session yet, so no cost can be estimated.");
  const auto cost = [&](const char* untouched, const char* after) {
    return QStringLiteral("A turn on the warm cache costs about %1; this writes the cache again for about %2.")
        .arg(QLatin1String(untouched), QLatin1String(after));
  };
  struct Case {
    const char* what;
    TendrelGuardPrompt prompt;
    QString title;
    QString message;
  };
  const std::vector<Case> cases{
      {"amounts below a cent take four decimals, from 100 none",
       prompt(TendrelCommand::model, 1000, 0.004, 250), QStringLiteral("Switch model and rebuild the cache?"),
       cost("$0.0040", "$250") + disclaimer},
      {"two decimals otherwise, zero included, with the payback sentence",
       prompt(TendrelCommand::compact, 1000, 0, 12.5, 3), QStringLiteral("Compact now and lose the warm cache?"),
       cost("$0.00", "$12.50") + QStringLiteral(" It pays back after about 3 turns.") + disclaimer},
      {"a cold cache and an ordinary message", prompt(std::nullopt, 1000, 0.05, 0.625),
       QStringLiteral("The prompt cache has gone cold"), cost("$0.05", "$0.62") + disclaimer},
      {"no cost after: no price", prompt(TendrelCommand::compact, 1000, 0.05, 0), {}, noPrice},
      {"no cost after and no prefix: no data", prompt(TendrelCommand::compact, 0, 0.05, 0), {}, noData},
      {"no prices at all", prompt(std::nullopt, 1000, std::nullopt, std::nullopt), {}, noPrice},
      {"clear without an input rate, however large the prefix",
       prompt(TendrelCommand::clear, 5'000'000, 1, 2, 1), QStringLiteral("Clear the conversation?"),
       QStringLiteral("This throws away the cached prefix; its price is not known.")},
      {"clear with a rate: prefix x rate x write multiple",
       prompt(TendrelCommand::clear, 100000, std::nullopt, std::nullopt, std::nullopt, 5), {},
       QStringLiteral("This throws away a cached prefix worth about $0.62.") + disclaimer},
      {"clear of an empty prefix", prompt(TendrelCommand::clear, 0, std::nullopt, std::nullopt, std::nullopt, 5), {},
       QStringLiteral("This throws away the cached prefix; its price is not known.")},
  };
  for (const Case& c : cases) {
    if (!c.title.isEmpty()) {
      EXPECT_EQ(CardGuardDialog::guardTitle(c.prompt), c.title) << c.what;
    }
    EXPECT_EQ(CardGuardDialog::guardMessage(c.prompt), c.message) << c.what;
  }
}

TEST_F(CardGuardTest, TheTerminalMenuOpensTheNoteAndFilesCaptures) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("notes"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(560, 420);
  card.show();
  card.flush();

  std::unique_ptr<QMenu> menu(card.host()->buildMenu());
  ASSERT_TRUE(menu);
  QAction* open = menuAction(*menu, QStringLiteral("Open Scratchpad"));
  ASSERT_TRUE(open);
  open->trigger();
  ASSERT_TRUE(testenv::waitUntil([&] { return card.scratchpad()->sheet() && card.scratchpad()->sheet()->isVisible(); },
                                 patience));
  EXPECT_EQ(card.scratchpad()->sheet()->windowModality(), Qt::WindowModal);
  const QString noteId = store->settings().noteId(*shell);
  EXPECT_FALSE(noteId.isEmpty());
  ASSERT_TRUE(shell->noteId()) << "the card's note is bound before the sheet shows";
  EXPECT_EQ(*shell->noteId(), noteId);
  card.scratchpad()->sheet()->reject();
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.scratchpad()->sheet(); }, patience));

  // The selected terminal text, through the menu's add item: a titled section, then the toast.
  shell->terminal()->send(QByteArrayView("printf 'cap%sred\\n' tu\r"));
  ASSERT_TRUE(eventually([&] { return screenText(*shell).contains("captured"); }));
  card.host()->terminal()->selectAll();
  menu.reset(card.host()->buildMenu());
  QAction* add = menuAction(*menu, QStringLiteral("Add to Scratchpad"));
  ASSERT_TRUE(add);
  ASSERT_TRUE(add->isEnabled());
  add->trigger();
  ASSERT_TRUE(card.scratchpad()->captureSheet());
  ScratchpadCaptureSheet* sheet = card.scratchpad()->captureSheet();
  EXPECT_TRUE(sheet->captured().contains(QStringLiteral("captured")));
  sheet->titleField()->setText(QStringLiteral("Build failure"));
  const QStringList toasts = toastsDuring([&] { sheet->addButton()->click(); });
  EXPECT_EQ(toasts, QStringList{QStringLiteral("Added to the scratchpad")});
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.scratchpad()->captureSheet(); }, patience));
  const QString path = testenv::home() + QStringLiteral("/.ambrel/notes/") + noteId + QStringLiteral(".md");
  const QByteArray note = testenv::readFile(path);
  EXPECT_TRUE(note.contains("## Build failure")) << note.toStdString();
  EXPECT_TRUE(note.contains("captured")) << note.toStdString();

  // An unwritable note (its path taken by a folder, which stops root too): the error toast, and
  // the sheet stays with what was typed.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkpath(path));
  card.scratchpad()->capture(QStringLiteral("lost?"));
  ASSERT_TRUE(card.scratchpad()->captureSheet());
  sheet = card.scratchpad()->captureSheet();
  sheet->titleField()->setText(QStringLiteral("Kept"));
  const QStringList failed = toastsDuring([&] { sheet->addButton()->click(); });
  ASSERT_FALSE(failed.isEmpty());
  EXPECT_TRUE(failed.last().startsWith(QStringLiteral("The scratchpad could not be saved"))) << failed.last().toStdString();
  QApplication::processEvents();
  ASSERT_TRUE(card.scratchpad()->captureSheet());
  EXPECT_TRUE(card.scratchpad()->captureSheet()->isVisible());
  EXPECT_EQ(card.scratchpad()->captureSheet()->titleField()->text(), QStringLiteral("Kept"));
  card.scratchpad()->captureSheet()->reject();
  QDir(path).removeRecursively();
}

TEST_F(CardGuardTest, ASupervisedCardsTerminalHasNoScratchpadItems) {
  auto store = makeStore();
  CockpitSession session(supervisedCreation(QStringLiteral("supervised")));
  CockpitCardView card(&session, CardViewParts::of(*store));
  card.show();
  card.flush();
  ASSERT_TRUE(card.host());
  std::unique_ptr<QMenu> menu(card.host()->buildMenu());
  EXPECT_FALSE(menu) << "no scratchpad items, so no menu of the card's own";
}
