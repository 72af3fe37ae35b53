// An agent card that finds no agent program says so in its terminal area, with the places looked
// in and the install line, logs why, and starts once the program is there and "Try again" is
// pressed.
#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/agent_cli_missing_panel.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "kit/debug_log.h"
#include "support/test_env.h"
#include "cockpit/card_view_parts.h"

class CardCliMissingTest : public CardViewFixture {};

TEST_F(CardCliMissingTest, NoAgentProgramIsToldInTheCardAndTryAgainStartsItOnceThere) {
  const QString planted = testenv::home() + QStringLiteral("/.local/bin/claude");
  ASSERT_TRUE(QFile::remove(planted));
  // A folder on PATH, empty for now: a global npm install lands in one like it.
  const QString onPath = testenv::home() + QStringLiteral("/npm-global/bin");
  ASSERT_TRUE(QDir().mkpath(onPath));
  setEnv("PATH", (onPath + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("nocli"));
  ASSERT_TRUE(agent);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.resize(600, 420);
  card.show();
  ASSERT_TRUE(eventually([&] {
    card.flush();
    return agent->state().kind == CockpitSession::State::Kind::exited && card.cliMissingPanel()->isVisible();
  }));
  EXPECT_TRUE(agent->cliMissing());
  EXPECT_EQ(agent->state().status, std::nullopt) << "exited, with no status";
  const QString shown = card.cliMissingPanel()->shownText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Claude Code is not installed\n"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(planted)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(onPath + QStringLiteral("/claude"))) << "PATH is looked in";
  EXPECT_TRUE(shown.contains(QStringLiteral("npm install -g @anthropic-ai/claude-code")));
  EXPECT_EQ(card.cliMissingPanel()->tryAgainButton()->text(), QStringLiteral("Try again"));
  for (const QLabel* label : card.cliMissingPanel()->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->font().fixedPitch() || QFontInfo(label->font()).fixedPitch()) << "the card's terminal font";
  }
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_TRUE(log.contains("agent_cli_missing")) << log.right(400).toStdString();

  // The agent put on PATH: "Try again" starts it in the same card.
  ASSERT_TRUE(QFile::copy(testenv::binary(QStringLiteral("fake_claude")), onPath + QStringLiteral("/claude")));
  card.cliMissingPanel()->tryAgainButton()->click();
  ASSERT_TRUE(waitForAgent(*agent));
  card.flush();
  EXPECT_FALSE(agent->cliMissing());
  EXPECT_FALSE(card.cliMissingPanel()->isVisible());
  EXPECT_TRUE(card.host()->isVisible());
  agent->stop();
}
