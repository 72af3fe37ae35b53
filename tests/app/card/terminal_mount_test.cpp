// The terminal mount: one terminal per card that each host shows through a view of its own, with
// the process and scrollback staying with the card; the context menu and the Run button of the
// agent-typed window.
#include <QMenu>
#include <QPushButton>

#include "support/card_fixture.h"
#include "card/view/agent_typed_run_button.h"
#include "card/view/terminal_host.h"
#include "support/test_env.h"

namespace {

class TerminalMountTest : public CardFixture {};

TEST_F(TerminalMountTest, EachHostShowsTheCardsOneTerminalThroughAViewOfItsOwn) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  QWidget firstWindow;
  firstWindow.resize(500, 300);
  auto* first = new TerminalHost(card.get(), {}, &firstWindow);
  first->resize(500, 300);
  firstWindow.show();
  for (int i = 0; i < 60; ++i) card->terminal()->sendText(QStringLiteral("line-%1\r").arg(i));
  ASSERT_TRUE(eventually([&] { return screenText(*card).contains("line-59"); }));
  const int scrollback = card->terminal()->surface().bufferLineCount();
  ASSERT_GT(scrollback, card->terminal()->surface().rows());

  QWidget panel;
  panel.resize(400, 250);
  auto* second = new TerminalHost(card.get(), {}, &panel);
  panel.show();
  ASSERT_TRUE(first->terminal() && second->terminal());
  EXPECT_NE(first->terminal(), second->terminal());
  EXPECT_EQ(first->terminal()->parentWidget(), first) << "the first host keeps its view";
  EXPECT_EQ(second->terminal()->parentWidget(), second);
  EXPECT_EQ(&second->terminal()->surface(), &card->terminal()->surface()) << "one screen for every view";
  EXPECT_EQ(card->terminal()->views().size(), 2);
  EXPECT_EQ(card->terminal()->processId(), pid);
  EXPECT_GE(card->terminal()->surface().bufferLineCount(), scrollback);

  delete second;  // the host goes with its view, the card's terminal stays
  EXPECT_EQ(card->terminal()->views().size(), 1);
  EXPECT_TRUE(card->terminal()->isProcessRunning());
  card->terminal()->sendText(QStringLiteral("after\r"));
  EXPECT_TRUE(eventually([&] { return screenText(*card).contains("after<0d>"); }));
  card->stop();
}

TEST_F(TerminalMountTest, ContextMenuFollowsScratchpadAndSelection) {
  auto card = makeCard({});
  QWidget window;
  TerminalHost plain(card.get(), {}, &window);
  EXPECT_EQ(plain.buildMenu(), nullptr);

  QStringList notes;
  TerminalHost::Options options;
  options.scratchpadEnabled = true;
  options.onAddNote = [&](const QString& text) { notes.append(text); };
  TerminalHost host(card.get(), options, &window);
  std::unique_ptr<QMenu> menu(host.buildMenu());
  ASSERT_TRUE(menu);
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_FALSE(actions.at(0)->isEnabled());
  EXPECT_FALSE(actions.at(1)->isEnabled());
  EXPECT_TRUE(actions.at(2)->isSeparator());
  EXPECT_TRUE(actions.at(3)->isEnabled());

  // Sized and shown, so that the terminal's grid holds the text below.
  host.resize(640, 400);
  window.resize(640, 400);
  window.show();
  ASSERT_TRUE(eventually([&] { return card->terminal()->surface().columns() > 20; }));
  card->terminal()->surface().feed(QByteArray("   \r\n  word  "));
  host.terminal()->selectAll();
  std::unique_ptr<QMenu> selected(host.buildMenu());
  ASSERT_EQ(selected->actions().size(), 3);
  EXPECT_TRUE(selected->actions().at(0)->isEnabled());
  selected->actions().at(0)->trigger();
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes.at(0).contains("  word")) << "the selection is passed untrimmed";

  card->terminal()->surface().reset();
  card->terminal()->surface().feed(QByteArray("     "));
  host.terminal()->selectAll();
  host.terminal()->menuTarget()->addNote();
  EXPECT_EQ(notes.size(), 1) << "a blank selection adds no note";
  EXPECT_EQ(TerminalHost::sizeThatFits(std::nullopt, 90), QSize(320, 90));
  EXPECT_EQ(TerminalHost::sizeThatFits(100, std::nullopt), QSize(100, 200));
}

TEST_F(TerminalMountTest, RunButtonSendsOnlyWhileRunning) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  AgentTypedRunButton button(card.get());
  EXPECT_TRUE(button.isHidden());
  ASSERT_TRUE(card->agentPaste(QStringLiteral("typed by agent")));
  EXPECT_FALSE(button.isHidden());
  button.click();
  EXPECT_TRUE(eventually([&] { return input(pid) == "typed by agent\r"; }));
  EXPECT_FALSE(card->agentTypedAt());
  EXPECT_TRUE(button.isHidden());

  card->terminal()->sendText(QStringLiteral("/exit 0\r"));
  ASSERT_TRUE(eventually([&] { return card->state().kind == CockpitSession::State::Kind::exited; }));
  card->setState(CockpitSession::State::running());
  card->agentPaste(QStringLiteral("x"));
  card->setState(CockpitSession::State::exited(0));
  button.click();
  EXPECT_FALSE(card->agentTypedAt()) << "closed even when nothing can be sent";
}

}  // namespace
