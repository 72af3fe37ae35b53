// The card over a real shell card: its name, its ended-process label, its terminal and its drag
// states.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

#include "card/view/card_footer_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_state.h"
#include "card/view/cockpit_card_view.h"
#include "kit/appearance.h"
#include "card/cockpit_session.h"
#include "card/view/terminal_host.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

class CockpitCardViewTest : public CardFixture {};

TEST_F(CockpitCardViewTest, ShowsTheNameItsTerminalAndWhatEndedIt) {
  CockpitStore store;
  const QString folder = testenv::home() + QStringLiteral("/w/named");
  QDir().mkpath(folder);
  store.births().pickFolder = [&](const QString&) -> std::optional<QString> { return folder; };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* shell = store.registry().sessions().first();
  CockpitCardView card(shell, CardViewParts::of(store));
  EXPECT_EQ(card.shownName(), QStringLiteral("named"));
  shell->setLocalName(QStringLiteral("renamed"));
  EXPECT_EQ(card.shownName(), QStringLiteral("renamed")) << "localName over requestedName";
  ASSERT_TRUE(card.host()->terminal());
  EXPECT_EQ(&card.host()->terminal()->cardTerminal(), shell->terminal());
  EXPECT_TRUE(card.shownState().isEmpty()) << "a running card shows no state";

  shell->terminal()->send("exit 3\r");
  ASSERT_TRUE(eventually([&] { return shell->state().kind == CockpitSession::State::Kind::exited; }));
  EXPECT_EQ(card.shownState(), QStringLiteral("Exited (code 3)"));
  shell->setBlockedReason(QStringLiteral("no access to /x"));
  EXPECT_TRUE(card.shownState().startsWith(QStringLiteral("Folder access denied"))) << card.shownState().toStdString();
  EXPECT_EQ(card.footer()->stateLabel()->help(), QStringLiteral("no access to /x")) << "the reason is the label's help";

  card.setDragStates(true, false, false);
  EXPECT_TRUE(card.isDropTarget());
  card.setDragStates(false, true, false);
  EXPECT_TRUE(card.isCandidate());
}

TEST_F(CockpitCardViewTest, StateLabelsOfAnEndedProcess) {
  CockpitSession::Creation creation;
  creation.cwd = testenv::home();
  creation.name = QStringLiteral("n");
  creation.program = CockpitProgram::shell();
  CockpitSession session(creation);
  EXPECT_TRUE(CockpitCardView::stateLabel(session).isEmpty());
  session.setState(CockpitSession::State::exited(0));
  EXPECT_EQ(CockpitCardView::stateLabel(session), QStringLiteral("Exited (code 0)"));
  session.setState(CockpitSession::State::exited());
  EXPECT_EQ(CockpitCardView::stateLabel(session), QStringLiteral("Exited"));
}

TEST_F(CockpitCardViewTest, TheTerminalsCornersFollowTheAppearance) {
  CockpitStore store;
  const QString folder = testenv::home() + QStringLiteral("/w/corners");
  QDir().mkpath(folder);
  store.births().pickFolder = [&](const QString&) -> std::optional<QString> { return folder; };
  store.births().newShell();
  CockpitSession* shell = store.registry().sessions().first();
  Appearance::shared().setMode(AppearanceMode::light);
  CockpitCardView card(shell, CardViewParts::of(store));
  ASSERT_TRUE(card.host()->terminal());
  const auto outside = [&] { return card.host()->terminal()->decoration().outside; };
  ASSERT_TRUE(eventually([&] { return outside() == CockpitCardState::surface(false, false); }));
  const QColor light = outside();
  Appearance::shared().setMode(AppearanceMode::dark);
  EXPECT_TRUE(eventually([&] { return outside() != light && outside() == CockpitCardState::surface(false, false); }))
      << "the corners keep the light surface in dark mode";
  Appearance::shared().setMode(AppearanceMode::system);
}
