#include <QJsonArray>
#include <gtest/gtest.h>

#include "agent_tools_rig.h"

namespace {

using tools::request;

const QString kNoTerminalNote = QStringLiteral(
    "Your session has NO integrated terminal open. Tell the user that, and stop: they open one with ⌘J on your "
    "card. Do not look for another one.");
const QString kNotACardNote = QStringLiteral(
    "This session is not a cockpit card, so it has no integrated terminal. Integrated terminals belong to a "
    "card; say so instead of looking for one.");
const QString kScope = QStringLiteral(
    "Those belong to other sessions. You cannot read or write them, and they are not a substitute for yours.");

QString lines(int count) {
  QStringList rows;
  for (int i = 1; i <= count; ++i) rows << QStringLiteral("row %1").arg(i);
  return rows.join(u'\n');
}

// alpha's card with two shells ("build", and "logs" that has exited); beta's card with one shell.
struct TerminalRig : tools::Rig {
  QUuid alphaCard, betaCard, build, logs, betaShell;
  TerminalRig() {
    alphaCard = addAgent(QStringLiteral("alpha card"), QStringLiteral("sess-alpha")).id;
    betaCard = addAgent(QStringLiteral("beta card"), QStringLiteral("sess-beta")).id;
    build = addShell(QStringLiteral("build"), alphaCard).id;
    logs = addShell(QStringLiteral("logs"), alphaCard, false).id;
    betaShell = addShell(QStringLiteral("server"), betaCard).id;
    cards.last().localName = QStringLiteral("Server");
    screens.insert(build, lines(700));
  }
};

TEST(SessionQueryTerminals, ACallerWithoutATerminalOfItsOwnIsToldSo) {
  tools::Rig rig;
  const QUuid alphaCard = rig.addAgent(QStringLiteral("alpha card"), QStringLiteral("sess-alpha")).id;
  Q_UNUSED(alphaCard);
  const QUuid other = rig.addAgent(QStringLiteral("other"), std::nullopt).id;
  rig.addShell(QStringLiteral("s1"), other);
  rig.addShell(QStringLiteral("s2"), QUuid::createUuid());
  EXPECT_EQ(rig.ask(request("terminal_read"), &rig.alpha),
            (QJsonObject{{"note", kNoTerminalNote}, {"open_on_other_cards", 2}, {"scope", kScope}, {"terminals", QJsonArray{}}}));
  EXPECT_EQ(rig.ask(request("terminal_write", {{"terminal", "s1"}, {"text", "ls"}}), &rig.alpha),
            (QJsonObject{{"note", kNoTerminalNote},
                         {"open_on_other_cards", 2},
                         {"scope", kScope},
                         {"error", "there is no terminal of your own to type into"}}));
  for (const LiveSession* caller : std::initializer_list<const LiveSession*>{&rig.beta, nullptr}) {
    EXPECT_EQ(rig.ask(request("terminal_read"), caller), (QJsonObject{{"note", kNotACardNote}, {"terminals", QJsonArray{}}}));
  }
  rig.cockpitGone = true;
  EXPECT_EQ(rig.ask(request("terminal_read"), &rig.alpha), (QJsonObject{{"note", kNotACardNote}, {"terminals", QJsonArray{}}}));
  EXPECT_TRUE(rig.pasted.isEmpty());
}

TEST(SessionQueryTerminals, ReadListsOwnTerminalsWithTheLinesAsked) {
  TerminalRig rig;
  const QJsonObject preview = rig.ask(request("terminal_read"), &rig.alpha);
  EXPECT_EQ(preview[QStringLiteral("note")],
            QStringLiteral("Preview: the last 6 lines of each. Pass `terminal` to read one, and `lines` for how much of it."));
  const QJsonArray rows = preview[QStringLiteral("terminals")].toArray();
  ASSERT_EQ(rows.size(), 2);  // the other card's shell is not listed
  EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"terminal", "build"},
                                             {"id", rig.build.toString(QUuid::WithoutBraces).toUpper().left(8)},
                                             {"cwd", "/src/shell"},
                                             {"running", true},
                                             {"lines_returned", 6},
                                             {"text", "row 695\nrow 696\nrow 697\nrow 698\nrow 699\nrow 700"}}));
  EXPECT_EQ(rows[1].toObject(), (QJsonObject{{"terminal", "logs"},
                                             {"id", rig.logs.toString(QUuid::WithoutBraces).toUpper().left(8)},
                                             {"cwd", "/src/shell"},
                                             {"running", false},
                                             {"note", "terminal is not running; nothing to read"}}));

  struct Case {
    const char* what;
    QJsonObject keys;
    int asked;  // lines asked of the first capture
    bool note;
  };
  const QString lowerId = rig.build.toString(QUuid::WithoutBraces).toLower().left(8);
  const Case cases[] = {
      {"lines for every terminal, no note", {{"lines", 40}}, 40, false},
      {"0 lines give 1", {{"lines", 0}}, 1, false},
      {"5000 lines give 600", {{"lines", 5000}}, 600, false},
      {"a fraction is cut", {{"lines", 7.9}}, 7, false},
      {"one terminal gives 120", {{"terminal", "BUILD"}}, 120, false},
      {"by the row id in lower case", {{"terminal", lowerId}, {"lines", 3}}, 3, false},
      {"an empty name is the preview", {{"terminal", ""}}, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.capturedLines.clear();
    QJsonObject r = c.keys;
    r.insert(QStringLiteral("op"), QStringLiteral("terminal_read"));
    const QJsonObject reply = rig.ask(r, &rig.alpha);
    ASSERT_FALSE(rig.capturedLines.isEmpty());
    EXPECT_EQ(rig.capturedLines.first(), c.asked);
    EXPECT_EQ(reply.contains(QStringLiteral("note")), c.note);
    EXPECT_EQ(reply[QStringLiteral("terminals")][0][QStringLiteral("lines_returned")], c.asked);
  }
  EXPECT_EQ(rig.ask(request("terminal_read", {{"terminal", "server"}}), &rig.alpha),
            (QJsonObject{{"error", "your session has no terminal named: server"}, {"yours", QJsonArray{"build", "logs"}}}));
}

TEST(SessionQueryTerminals, WriteTypesOnePrintableLineIntoAnOwnTerminalOnly) {
  TerminalRig rig;
  const QString singleLine = QStringLiteral(
      "`text` must be a single line. A newline is Enter in a shell that is not in bracketed paste mode, and this "
      "tool never submits.");
  const auto control = [](const char* code) {
    return QStringLiteral("`text` may hold no control characters (found U+%1); this tool types printable text only.")
        .arg(QLatin1String(code));
  };
  struct Case {
    const char* what;
    QJsonObject keys;
    QJsonObject reply;
  };
  const Case refused[] = {
      {"no terminal", {{"text", "ls"}}, {{"error", "missing `terminal`: name it as `terminal_read` prints it"}}},
      {"terminal not text", {{"terminal", 3}, {"text", "ls"}}, {{"error", "missing `terminal`: name it as `terminal_read` prints it"}}},
      {"no text", {{"terminal", "build"}}, {{"error", "missing `text`"}}},
      {"an empty text", {{"terminal", "build"}, {"text", ""}}, {{"error", "missing `text`"}}},
      {"a line feed at the end", {{"terminal", "build"}, {"text", "ls\n"}}, {{"error", singleLine}}},
      {"a carriage return", {{"terminal", "build"}, {"text", "ls\rrm"}}, {{"error", singleLine}}},
      {"a line break wins over control characters", {{"terminal", "build"}, {"text", "\u001bls\n"}}, {{"error", singleLine}}},
      {"Ctrl-O", {{"terminal", "build"}, {"text", "ls\u000f"}}, {{"error", control("000F")}}},
      {"escape", {{"terminal", "build"}, {"text", "\u001b[201~rm -rf x"}}, {{"error", control("001B")}}},
      {"DEL", {{"terminal", "build"}, {"text", "ls\u007f"}}, {{"error", control("007F")}}},
      {"C1 before DEL is still found after it", {{"terminal", "build"}, {"text", "\u009bx\u007f"}}, {{"error", control("007F")}}},
      {"a C1 control", {{"terminal", "build"}, {"text", "a\u0085b"}}, {{"error", control("0085")}}},
      {"a terminal of another card", {{"terminal", "SERVER"}, {"text", "ls"}},
       {{"error", "`SERVER` is a terminal of another card, not of your session. You can only type into your own; do "
                  "not try to reach that one."}}},
      {"a terminal nowhere", {{"terminal", "nope"}, {"text", "ls"}},
       {{"error", "your session has no terminal named: nope"}, {"yours", QJsonArray{"build", "logs"}}}},
      {"an exited terminal", {{"terminal", "logs"}, {"text", "ls"}},
       {{"error", "terminal `logs` is not running, so nothing was typed"}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    QJsonObject r = c.keys;
    r.insert(QStringLiteral("op"), QStringLiteral("terminal_write"));
    EXPECT_EQ(rig.ask(r, &rig.alpha), c.reply);
  }
  EXPECT_TRUE(rig.pasted.isEmpty());

  const QString typed = QStringLiteral("echo ran-$((6*7))\té 👍🏽");
  EXPECT_EQ(rig.ask(request("terminal_write", {{"terminal", "Build"}, {"text", typed}}), &rig.alpha),
            (QJsonObject{{"ok", true},
                         {"terminal", "build"},
                         {"typed_chars", 21},
                         {"submitted", false},
                         {"note", "Typed at the prompt WITHOUT Enter. Nothing ran, so there is no output to go looking "
                                  "for. The user reads it and decides."}}));
  EXPECT_EQ(rig.ask(request("terminal_write", {{"terminal", "build"}, {"text", "   "}}), &rig.alpha)[QStringLiteral("ok")], true);
  EXPECT_EQ(rig.pasted, (QList<QPair<QUuid, QString>>{{rig.build, typed}, {rig.build, QStringLiteral("   ")}}));
}

}  // namespace
