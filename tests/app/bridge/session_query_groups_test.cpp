#include <QFile>
#include <QJsonArray>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "agent_tools_rig.h"

namespace {

using tools::request;

const QString kNotInGroupNote = QStringLiteral(
    "This session is not in a work group. Groups are created by the user in the cockpit; there is nothing for "
    "you to do about it.");

QString docPath(tools::Rig& rig, const QString& group, const QString& file) {
  return rig.groups.root() + u'/' + group + u'/' + file;
}

QString readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(SessionQueryGroups, GroupContextFindsTheGroupOfTheCallerOrOfTheNamedSession) {
  tools::Rig rig;
  rig.alpha.detail = QStringLiteral("editing");
  rig.alpha.needs = QStringLiteral("review");
  rig.handler->setCachedLive({rig.alpha, rig.beta});
  rig.makeGroup(QStringLiteral("team"), QStringLiteral("Team"), {QStringLiteral("sess-alpha"), QStringLiteral("sess-gone")});

  // Outside every group, without a name: only the note.
  const QJsonObject lonely = rig.ask(request("group_context"), &rig.beta);
  EXPECT_EQ(lonely, (QJsonObject{{"in_group", false}, {"note", kNotInGroupNote}}));
  EXPECT_EQ(rig.ask(request("group_context"), nullptr), lonely);

  struct Case {
    const char* what;
    const LiveSession* caller;
    std::optional<QString> name;
    bool alphaIsYou;
  };
  const Case cases[] = {
      {"own group", &rig.alpha, std::nullopt, true},
      {"a name that matches nothing falls back to the caller", &rig.alpha, QStringLiteral("nobody"), true},
      {"another session's group by name", &rig.beta, QStringLiteral("alpha"), false},
      {"by name from no proved caller", nullptr, QStringLiteral("alpha"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject r = request("group_context");
    if (c.name) r.insert(QStringLiteral("name"), *c.name);
    const QJsonObject reply = rig.ask(r, c.caller);
    EXPECT_EQ(reply[QStringLiteral("in_group")], true);
    EXPECT_EQ(reply[QStringLiteral("group")], QStringLiteral("Team"));
    const QJsonArray members = reply[QStringLiteral("members")].toArray();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].toObject(), (QJsonObject{{"name", "alpha"},
                                                  {"is_you", c.alphaIsYou},
                                                  {"running", true},
                                                  {"workspace", "/src/alpha"},
                                                  {"detail", "editing"},
                                                  {"waiting_for", "review"}}));
    EXPECT_EQ(members[1].toObject(), (QJsonObject{{"name", "sess-gone"}, {"is_you", false}, {"running", false}}));
  }
}

TEST(SessionQueryGroups, TheIndexListsFiveDocumentsAndDocReadsAWindowOfOne) {
  tools::Rig rig;
  rig.makeGroup(QStringLiteral("team"), QStringLiteral("Team"), {QStringLiteral("sess-alpha")});
  QString long9000;
  for (int i = 0; i < 900; ++i) long9000 += QStringLiteral("line %1 .._").arg(i % 10);  // 10 characters each
  ASSERT_EQ(long9000.size(), 9000);
  ASSERT_TRUE(testenv::writeFile(docPath(rig, "team", "DECISIONS.md"), long9000.toUtf8()));
  ASSERT_TRUE(testenv::writeFile(docPath(rig, "team", "CONTRACT.md"), "The API is frozen."));
  // The seeded templates are not wanted here: the board and questions documents do not exist.
  QFile::remove(docPath(rig, "team", "BOARD.md"));

  const QJsonObject index = rig.ask(request("group_context", {{"doc", "DECISIONS.md"}}), &rig.alpha);
  const QJsonArray rows = index[QStringLiteral("index")].toArray();
  ASSERT_EQ(rows.size(), 5);
  const char* keys[] = {"contract", "decisions", "questions", "board", "events"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i][QStringLiteral("doc")], QLatin1String(keys[i]));
    EXPECT_EQ(rows[i][QStringLiteral("append_only")], i == 1 || i == 4);
  }
  EXPECT_EQ(rows[0][QStringLiteral("chars")], 18);
  EXPECT_EQ(rows[0][QStringLiteral("preview")], QStringLiteral("The API is frozen."));
  EXPECT_EQ(rows[1][QStringLiteral("chars")], 8013);  // "…(truncated)" and a line feed, then the last 8000
  EXPECT_EQ(rows[1][QStringLiteral("preview")].toString().size(), 200);
  EXPECT_EQ(rows[3][QStringLiteral("chars")], 0);
  EXPECT_EQ(rows[3][QStringLiteral("preview")], QString());
  EXPECT_TRUE(index[QStringLiteral("note")].toString().startsWith(QStringLiteral("This is the INDEX.")));
  EXPECT_FALSE(index.contains(QStringLiteral("doc")));

  // "Decisions" in any case is the document; paging reads all 9000 characters.
  QString whole;
  std::optional<qsizetype> offset;
  for (int page = 0; page < 5; ++page) {
    QJsonObject r = request("group_context", {{"doc", "DeCiSiOnS"}});
    if (offset) r.insert(QStringLiteral("offset"), *offset);
    const QJsonObject w = rig.ask(r, &rig.alpha);
    EXPECT_EQ(w[QStringLiteral("doc")], QStringLiteral("decisions"));
    EXPECT_EQ(w[QStringLiteral("total_chars")], 9000);
    whole += w[QStringLiteral("text")].toString();
    if (w[QStringLiteral("eof")].toBool()) break;
    offset = w[QStringLiteral("next_offset")].toInteger();
  }
  EXPECT_EQ(whole, long9000);

  const QJsonObject found = rig.ask(request("group_context", {{"doc", "contract"}, {"find", "frozen"}}), &rig.alpha);
  EXPECT_EQ(found[QStringLiteral("found")], true);
  EXPECT_EQ(found[QStringLiteral("match_offset")], 11);

  const QJsonObject missing = rig.ask(request("group_context", {{"doc", "board"}}), &rig.alpha);
  EXPECT_EQ(missing[QStringLiteral("text")], QString());
  EXPECT_EQ(missing[QStringLiteral("total_chars")], 0);
  EXPECT_EQ(missing[QStringLiteral("eof")], true);
}

TEST(SessionQueryGroups, GroupNoteWritesOnlyTheCallersOwnGroup) {
  tools::Rig rig;
  rig.makeGroup(QStringLiteral("team"), QStringLiteral("Team"), {QStringLiteral("sess-alpha")});
  struct Case {
    const char* what;
    const LiveSession* caller;
    QJsonObject keys;
    QJsonObject reply;
  };
  const Case cases[] = {
      {"no proved caller", nullptr, {{"text", "x"}}, {{"error", "you are not in a work group; nothing to write to"}}},
      {"a caller in no group, even with a name", &rig.beta, {{"text", "x"}, {"name", "alpha"}},
       {{"error", "you are not in a work group; nothing to write to"}}},
      {"white space only", &rig.alpha, {{"text", " \n\t "}}, {{"error", "missing `text`"}}},
      {"text not text", &rig.alpha, {{"text", 5}}, {{"error", "missing `text`"}}},
      {"an unknown doc", &rig.alpha, {{"text", "x"}, {"doc", "DECISIONS.md"}},
       {{"error", "unknown doc; use one of: contract, decisions, questions, board"}}},
      {"events", &rig.alpha, {{"text", "x"}, {"doc", "Events"}},
       {{"error", "`events` is written by ambrel from observed facts and is read-only for agents. To record "
                  "something you decided, use `decisions`."}}},
      {"decisions by default", &rig.alpha, {{"text", "  we ship friday \n"}},
       {{"ok", true}, {"doc", "decisions"}, {"group", "Team"}, {"note", "appended — earlier entries are kept"}}},
      {"the board in capitals", &rig.alpha, {{"text", "todo: tests"}, {"doc", "BOARD"}},
       {{"ok", true}, {"doc", "board"}, {"group", "Team"},
        {"note", "replaced — this document holds the current state, not a log"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject r = c.keys;
    r.insert(QStringLiteral("op"), QStringLiteral("group_note"));
    EXPECT_EQ(rig.ask(r, c.caller), c.reply);
  }
  const QString decisions = readAll(docPath(rig, "team", "DECISIONS.md"));
  EXPECT_TRUE(decisions.contains(QStringLiteral(" — alpha\n\nwe ship friday\n"))) << decisions.toStdString();
  EXPECT_EQ(decisions.count(QStringLiteral(" — alpha")), 1);
  const QString board = readAll(docPath(rig, "team", "BOARD.md"));
  EXPECT_TRUE(board.startsWith(QStringLiteral("<!-- last writer: alpha at "))) << board.toStdString();
  EXPECT_TRUE(board.endsWith(QStringLiteral(" -->\n\ntodo: tests")));
}

TEST(SessionQueryGroups, AGroupNoteThatCannotBeWrittenIsAnError) {
  tools::Rig rig;
  rig.makeGroup(QStringLiteral("team"), QStringLiteral("Team"), {QStringLiteral("sess-alpha")});
  const QString file = docPath(rig, "team", "DECISIONS.md");
  ASSERT_TRUE(testenv::writeFile(file, "# Decisions\n"));
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0400), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(rig.groups.root() + QStringLiteral("/team")).constData(), 0500), 0);
  // Permissions do not stop root: the file is made immutable as well.
  int fd = -1;
  if (::geteuid() == 0) {
    fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0);
    flags |= FS_IMMUTABLE_FL;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  }
  const QJsonObject reply = rig.ask(request("group_note", {{"text", "lost?"}}), &rig.alpha);
  if (fd >= 0) {
    int flags = 0;
    ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
  }
  ::chmod(QFile::encodeName(rig.groups.root() + QStringLiteral("/team")).constData(), 0700);
  EXPECT_EQ(reply, (QJsonObject{{"error", "could not write DECISIONS.md of group Team"}}));
  EXPECT_EQ(readAll(file), QStringLiteral("# Decisions\n"));
}

}  // namespace
