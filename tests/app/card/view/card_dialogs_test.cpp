// The card's apply confirmation: raised by the store's apply prompt, shown once, cleared on
// dismissal only while it names the card, and "Go" relaunching the card in place.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/card_apply_confirmation.h"
#include "card/view/card_apply_dialog.h"
#include "card/view/cockpit_card_view.h"
#include "card_view_fixture.h"
#include "kit/theme.h"
#include "support/test_env.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_settings.h"

namespace {

qsizetype applyDialogsOf(const QWidget& card) {
  qsizetype shown = 0;
  for (const CardApplyDialog* dialog : card.findChildren<CardApplyDialog*>())
    if (dialog->isVisible()) ++shown;
  return shown;
}

bool dialogShown(const CockpitCardView& card) {
  return testenv::waitUntil([&] {
    CardApplyDialog* dialog = card.applyConfirmation()->dialog();
    return dialog && dialog->isVisible();
  }, std::chrono::seconds(30));
}

}  // namespace

class CardDialogsTest : public CardViewFixture {};

TEST_F(CardDialogsTest, TheApplyPromptOpensTheDialogOnceAndDismissingClearsOnlyItsOwnPrompt) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("apply"));
  CockpitSession* other = openShell(*store, QStringLiteral("other"));
  ASSERT_TRUE(shell && other);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.show();
  card.flush();
  EXPECT_EQ(applyDialogsOf(card), 0);

  store->settings().setApplyPrompt(shell->id());
  ASSERT_TRUE(dialogShown(card));
  CardApplyDialog* dialog = card.applyConfirmation()->dialog();
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->text(), QStringLiteral("Restart to apply changes?"));
  EXPECT_EQ(dialog->goButton()->text(), QStringLiteral("Restart Now"));
  EXPECT_EQ(dialog->laterButton()->text(), QStringLiteral("Later"));
  EXPECT_EQ(dialog->escapeButton(), dialog->laterButton());
  // In the sheets' frame, with its whole question in the heading and the title bar.
  const QImage image = dialog->grab().toImage();
  EXPECT_EQ(image.pixelColor(3, 3).rgb(), QColor(Theme::Colors::background()).rgb());
  EXPECT_LE(QFontMetrics(dialog->headingLabel()->font()).horizontalAdvance(dialog->text()), dialog->headingLabel()->width());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Restart to apply changes?"));

  // Raised again while open: still one dialog.
  store->settings().setApplyPrompt(other->id());
  store->settings().setApplyPrompt(shell->id());
  QApplication::processEvents();
  EXPECT_EQ(applyDialogsOf(card), 1);
  EXPECT_EQ(card.applyConfirmation()->dialog(), dialog);

  dialog->laterButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.applyConfirmation()->dialog(); }, std::chrono::seconds(30)));
  EXPECT_EQ(store->settings().applyPrompt(), std::nullopt) << "dismissing clears the prompt that named this card";
  EXPECT_EQ(store->registry().card(shell->id()), shell) << "later leaves the card as it is";

  // The card's own request, dismissed while the prompt names another card, leaves that prompt.
  card.applyConfirmation()->ask();
  ASSERT_TRUE(dialogShown(card));
  store->settings().setApplyPrompt(other->id());
  card.applyConfirmation()->dialog()->laterButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return !card.applyConfirmation()->dialog(); }, std::chrono::seconds(30)));
  EXPECT_EQ(store->settings().applyPrompt(), std::optional<QUuid>(other->id()));
}

TEST_F(CardDialogsTest, GoRelaunchesTheCardInPlaceWithANewProcess) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("restart"));
  ASSERT_TRUE(shell);
  ASSERT_TRUE(testenv::waitUntil([&] { return shell->terminal() && shell->terminal()->processId() > 0; },
                                 std::chrono::seconds(30)));
  const qint64 oldPid = shell->terminal()->processId();
  const QUuid oldId = shell->id();
  const qsizetype position = store->registry().sessions().indexOf(shell);
  auto card = std::make_unique<CockpitCardView>(shell, CardViewParts::of(*store));
  card->show();
  store->settings().setApplyPrompt(shell->id());
  ASSERT_TRUE(dialogShown(*card));
  QTest::mouseClick(card->applyConfirmation()->dialog()->goButton(), Qt::LeftButton);

  ASSERT_TRUE(testenv::waitUntil([&] { return !store->registry().card(oldId); }, std::chrono::seconds(30)));
  CockpitSession* fresh = store->registry().sessions().at(position);
  EXPECT_EQ(fresh->requestedName(), QStringLiteral("restart"));
  ASSERT_TRUE(testenv::waitUntil([&] { return fresh->terminal() && fresh->terminal()->processId() > 0; },
                                 std::chrono::seconds(30)));
  EXPECT_NE(fresh->terminal()->processId(), oldPid);
  EXPECT_EQ(store->settings().applyPrompt(), std::nullopt);
}
