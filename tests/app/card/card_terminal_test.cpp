// The card terminal's own behaviour: text typed on the user's or the agent's behalf (bracketed
// when the program asks) and the slash-command guard on its write path.
#include "card/card_terminal.h"
#include "support/card_fixture.h"

namespace {

class CardTerminalTest : public CardFixture {};

TEST_F(CardTerminalTest, TypedTextIsBracketedOnlyWhenTheProgramAsks) {
  auto card = makeCard({});
  ASSERT_TRUE(startAndWaitForAgent(*card));
  CardTerminal* terminal = card->terminal();
  terminal->surface().feed(QByteArray("\x1b[?2004h"));  // the program turns bracketed paste on
  // Text holding its own end marker stays inside the one bracketed block.
  terminal->typeDropped(QStringLiteral("a\x1b[201~\nb"));
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("\x1b[200~a\nb\x1b[201~"));
  terminal->surface().feed(QByteArray("\x1b[?2004l"));
  terminal->typeDropped(QStringLiteral("c\nd"));
  EXPECT_EQ(inputBeforeMarker(*card), QByteArray("\x1b[200~a\nb\x1b[201~\x01"
                                                 "c\nd"));

  int submits = 0;
  terminal->onUserSubmit = [&] { ++submits; };
  terminal->typeUserText(QStringLiteral("later"), 0.2);
  EXPECT_EQ(submits, 0) << "the carriage return follows after the delay";
  ASSERT_TRUE(eventually([&] { return submits == 1; }));
  EXPECT_TRUE(inputBeforeMarker(*card).value_or(QByteArray()).endsWith("later\r"));
  card->stop();
}

TEST_F(CardTerminalTest, GuardAsksAboutTheCommandTheScreenShows) {
  // The agent's suggestion menu below the input line, one row highlighted in a style of its own;
  // then the screen row alone; then the mirrored line.
  struct Case {
    const char* what;
    QByteArray screen;  // program output; the cursor ends on the input row
    QByteArray typed;
    std::optional<TendrelCommand> asked;
  };
  const QByteArray home = "\x1b[H\x1b[6C";
  const QList<Case> cases{
      {"highlighted menu row wins over the typed line",
       "> /mo\r\n  /model  switch\r\n  \x1b[7m/compact  shrink\x1b[0m\r\n  /config  edit" + home, "/mo",
       TendrelCommand::compact},
      {"a highlighted row that is no guarded command",
       "> /c\r\n  /compact  shrink\r\n  \x1b[1;36m/config  edit\x1b[0m\r\n  /clear  wipe" + home, "/mod",
       std::nullopt},
      {"no highlight: the mirrored line", "> /mod\r\n  /model  a\r\n  /compact  b" + home, "/mod",
       TendrelCommand::model},
      {"the mirror knows nothing: the cursor's row", "> /clear" + home, "x", TendrelCommand::clear},
  };
  for (const Case& c : cases) {
    CardTerminal terminal;
    std::optional<std::optional<TendrelCommand>> asked;
    terminal.onSubmitGuard = [&](std::optional<TendrelCommand> command) {
      asked = command;
      return false;
    };
    terminal.surface().feed(c.screen);
    terminal.send(c.typed);
    EXPECT_FALSE(asked) << c.what << ": no submit yet";
    terminal.send(QByteArrayView("\r"));
    ASSERT_TRUE(asked) << c.what;
    EXPECT_EQ(*asked, c.asked) << c.what;
  }
}

}  // namespace
