#include <QJsonArray>
#include <gtest/gtest.h>

#include "agent_tools_rig.h"

namespace {

using tools::request;

const QString kNotebook = QStringLiteral(
    "# Plan\n\nintro text\n\n## Step one\n\nfirst\n\n## Step two\n\nsecond, with the needle\n\n# Notes\n\nmisc\n");

// alpha's own card with its note, and a group whose index lists alpha's note and gamma's.
struct NotesRig : tools::Rig {
  QString ownNote;
  QString gammaNote;
  NotesRig() {
    ownNote = notes.mint(QStringLiteral("Plan"), QStringLiteral("/src/alpha"));
    EXPECT_TRUE(notes.write(ownNote, kNotebook, QStringLiteral("Plan")));
    gammaNote = notes.mint(QStringLiteral("Gamma"), QStringLiteral("/src/gamma"));
    addAgent(QStringLiteral("alpha card"), QStringLiteral("sess-alpha")).noteId = ownNote;
    makeGroup(QStringLiteral("team"), QStringLiteral("Team"), {QStringLiteral("sess-alpha"), QStringLiteral("sess-gamma")});
    ScratchpadIndex index;
    index.updatedAt = QDateTime::currentDateTimeUtc();
    const QDateTime when(QDate(2026, 3, 1), QTime(12, 0, 5), QTimeZone::utc());
    index.notes.push_back({ownNote, QStringLiteral("sess-alpha"), QStringLiteral("alpha"), QStringLiteral("/src/alpha"),
                           99, when, {}, true});
    index.notes.push_back({gammaNote, QStringLiteral("sess-gamma"), QStringLiteral("Gamma Work"),
                           QStringLiteral("/src/gamma"), 7, when, {QStringLiteral("Gamma")}, false});
    EXPECT_TRUE(groups.writeNotesIndex(index, QStringLiteral("team")));
  }
};

TEST(SessionQueryNotes, TheIndexShowsTheCallersOwnNotebookThenItsGroupMembers) {
  NotesRig rig;
  const QJsonArray rows = rig.ask(request("user_scratchpad"), &rig.alpha)[QStringLiteral("notes")].toArray();
  ASSERT_EQ(rows.size(), 2);
  const QJsonObject own = rows[0].toObject();
  EXPECT_EQ(own[QStringLiteral("session")], QStringLiteral("alpha"));
  EXPECT_EQ(own[QStringLiteral("is_you")], true);
  EXPECT_EQ(own[QStringLiteral("live")], true);
  EXPECT_EQ(own[QStringLiteral("chars")], rig.notes.notes().at(rig.ownNote).chars);
  EXPECT_EQ(rows[1].toObject(), (QJsonObject{{"session", "Gamma Work"},
                                             {"is_you", false},
                                             {"live", false},
                                             {"chars", 7},
                                             {"updated_at", "2026-03-01T12:00:05Z"},
                                             {"top_headings", QJsonArray{"Gamma"}}}));
}

TEST(SessionQueryNotes, AnUnprovedCallerSeesNoNotebookAsItsOwn) {
  tools::Rig rig;
  const QString note = rig.notes.mint(QStringLiteral("Loose"), QStringLiteral("/src/x"));
  rig.addAgent(QStringLiteral("unresolved card"), std::nullopt).noteId = note;
  for (const LiveSession* caller : std::initializer_list<const LiveSession*>{nullptr, &rig.beta}) {
    SCOPED_TRACE(caller ? "beta, whose card the cockpit has not resolved" : "no proved caller");
    const QJsonObject reply = rig.ask(request("user_scratchpad"), caller);
    EXPECT_EQ(reply[QStringLiteral("notes")], QJsonArray{});
    EXPECT_TRUE(reply[QStringLiteral("note")].toString().startsWith(QStringLiteral("No notebooks visible to you.")));
    const QJsonObject open = rig.ask(request("user_scratchpad", {{"session", "unresolved card"}}), caller);
    EXPECT_EQ(open, (QJsonObject{{"error", "no notebook named `unresolved card` is visible to you"},
                                 {"visible", QJsonArray{}}}));
  }
}

TEST(SessionQueryNotes, OneNotebookAsOutlineSectionOrWindow) {
  NotesRig rig;
  const auto open = [&](std::initializer_list<QPair<QString, QJsonValue>> keys) {
    QJsonObject r = request("user_scratchpad", keys);
    if (!r.contains(QStringLiteral("session"))) r.insert(QStringLiteral("session"), QStringLiteral("  AL\t"));
    return rig.ask(r, &rig.alpha);
  };

  const QJsonObject outline = open({});
  EXPECT_EQ(outline[QStringLiteral("session")], QStringLiteral("alpha"));
  EXPECT_EQ(outline[QStringLiteral("is_you")], true);
  EXPECT_EQ(outline[QStringLiteral("chars")], kNotebook.size());
  const QJsonArray headings = outline[QStringLiteral("outline")].toArray();
  ASSERT_EQ(headings.size(), 4);
  EXPECT_EQ(headings[2].toObject(), (QJsonObject{{"level", 2},
                                                 {"title", "Step two"},
                                                 {"path", "Plan > Step two"},
                                                 {"offset", kNotebook.indexOf(QStringLiteral("## Step two"))},
                                                 {"chars", headings[2][QStringLiteral("chars")]}}));
  EXPECT_GT(headings[2][QStringLiteral("chars")].toInt(), 0);
  EXPECT_TRUE(outline[QStringLiteral("note")].toString().startsWith(QStringLiteral("Call again with `section`")));

  struct Case {
    const char* what;
    QJsonObject keys;
    QJsonObject expected;  // the keys that must hold these values
    QStringList absent;
  };
  const Case cases[] = {
      {"a section by path in other capitals", {{"section", "PLAN>step TWO"}},
       {{"section", "Plan > Step two"}, {"text", "## Step two\n\nsecond, with the needle"}}, {"found", "outline"}},
      {"a section wins over find", {{"section", "Notes"}, {"find", "needle"}},
       {{"section", "Notes"}, {"text", "# Notes\n\nmisc"}}, {"match_offset"}},
      {"a section that matches nothing", {{"section", "Budget"}},
       {{"found", false}, {"available_sections", QJsonArray{"Plan", "Step one", "Step two", "Notes"}}}, {"text"}},
      {"a blank section falls to the window", {{"section", "  "}, {"find", "needle"}},
       {{"found", true}, {"match_offset", kNotebook.indexOf(QStringLiteral("needle"))}, {"heading", "Plan > Step two"}},
       {"section"}},
      {"limit alone reads from the start", {{"limit", 200}},
       {{"offset", 0}, {"text", kNotebook}, {"eof", true}, {"total_chars", kNotebook.size()}}, {"outline"}},
      {"a term not found", {{"find", "absent"}},
       {{"found", false}, {"text", ""}, {"note", "term not found from offset 0"}}, {"heading"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject r = c.keys;
    r.insert(QStringLiteral("op"), QStringLiteral("user_scratchpad"));
    r.insert(QStringLiteral("session"), QStringLiteral("alpha"));
    const QJsonObject reply = rig.ask(r, &rig.alpha);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(reply.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& key : c.absent) EXPECT_FALSE(reply.contains(key)) << key.toStdString();
  }

  // A group member's notebook opens by the start of its name; an invisible one lists the visible.
  EXPECT_EQ(open({{"session", " gamma"}})[QStringLiteral("session")], QStringLiteral("Gamma Work"));
  EXPECT_EQ(open({{"session", "delta"}}),
            (QJsonObject{{"error", "no notebook named `delta` is visible to you"},
                         {"visible", QJsonArray{"alpha", "Gamma Work"}}}));
}

}  // namespace
