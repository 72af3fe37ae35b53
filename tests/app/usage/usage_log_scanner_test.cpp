// The usage log scanner over a fixture tree: one turn per identity across files, prices, MCP
// calls and results, titles, ceiling hits, project labels and incremental reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/test_env.h"
#include "support/transcript_files.h"
#include "support/unprivileged_run.h"
#include "usage/usage_log_scanner.h"
#include "usage_lines.h"
#include "usage_tree.h"

namespace {

const UsageTurn* turnOf(const UsageLogScanner& scanner, const QString& identity) {
  for (const UsageTurnRecord& r : scanner.turns())
    if (r.turn.identity == identity) return &r.turn;
  return nullptr;
}

UsageLogScanner::Options serialOptions() {
  UsageLogScanner::Options o;
  o.readThreads = 1;
  return o;
}

}  // namespace

TEST(UsageLogScanner, CountsEachIdentityOnceAcrossTheTree) {
  const usagetree::Tree tree = usagetree::write();
  UsageLogScanner scanner(serialOptions());
  const UsageAggregates a = scanner.scan(std::nullopt);

  EXPECT_EQ(a.turns, usagetree::kTurns);
  EXPECT_EQ(a.totalTokens, usagetree::kTokens);
  EXPECT_EQ(a.sessions, 2);
  EXPECT_EQ(a.subagentTurns, 1);
  EXPECT_EQ(a.unpricedTokens, 110);

  const UsageTurn* opus45 = turnOf(scanner, "req_a|msg_a");
  ASSERT_TRUE(opus45);
  EXPECT_EQ(opus45->model, "claude-opus-4-5");
  EXPECT_EQ(opus45->sessionId, "s1");  // the first copy met owns the turn
  EXPECT_DOUBLE_EQ(opus45->cost.value_or(-1), 0.025);
  EXPECT_DOUBLE_EQ(opus45->costWithoutCache.value_or(-1), 0.0675);

  // The block lines of one response merge: the larger output, the tool call of the later line.
  const UsageTurn* blocks = turnOf(scanner, "req_b|msg_b");
  ASSERT_TRUE(blocks);
  EXPECT_EQ(blocks->output, 50);
  EXPECT_EQ(blocks->tokens, 4550);
  EXPECT_EQ(blocks->mcpTools, QStringList{"mcp__github__search"});
  EXPECT_TRUE(scanner.pendingMcp().isEmpty());
  EXPECT_EQ(scanner.mcpResultChars().value("s1"), 6);

  const UsageTurn* unknown = turnOf(scanner, "req_c|msg_c");
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(unknown->cost.has_value());
  EXPECT_FALSE(unknown->costWithoutCache.has_value());

  const UsageTurn* sub = turnOf(scanner, "req_e|msg_e");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->sessionId, "s1");
  EXPECT_TRUE(sub->isSubagent);
  EXPECT_EQ(turnOf(scanner, "req_d|msg_d"), nullptr);  // still partial

  EXPECT_EQ(scanner.ceilingHits().size(), 1);  // the fork's copy of the error is the same moment
  EXPECT_EQ(scanner.titles().value("s1"), "Shop title");
  EXPECT_EQ(scanner.titles().value("s2"), "Fork title");
  EXPECT_EQ(scanner.slugs().value("s1"), "shop-slug");
  EXPECT_EQ(scanner.filesTouched().value("s1").value("/src/a.cpp"), 1);

  // The repository, its linked worktree and its sub-folder are all "shop".
  ASSERT_EQ(a.byProject.size(), 1);
  EXPECT_EQ(a.byProject[0].label, "shop");
  EXPECT_EQ(a.byProject[0].turns, 4);
  EXPECT_EQ(scanner.label(tree.worktree), "shop");
  EXPECT_EQ(scanner.label(tree.subfolder), "shop");

  QStringList models;
  for (const UsageSlice& s : a.byModel) models.append(s.label);
  models.sort();
  EXPECT_EQ(models, (QStringList{"Opus 4.5", "Opus 4.8", "Sonnet 4.5", "claude-unknown-9"}));
}

TEST(UsageLogScanner, ReadsOnlyWhatChanged) {
  const usagetree::Tree tree = usagetree::write();
  UsageLogScanner scanner(serialOptions());
  scanner.scan(std::nullopt);
  EXPECT_GT(scanner.lastScan().bytesRead, 0);

  // An unchanged tree reads no transcript byte.
  scanner.scan(std::nullopt);
  EXPECT_EQ(scanner.lastScan().bytesRead, 0);
  EXPECT_EQ(scanner.lastScan().filesRead, 0);

  // Completing the partial line adds exactly that turn and reads only its bytes.
  transcripts::append(tree.main, "\n");
  EXPECT_EQ(scanner.scan(std::nullopt).turns, usagetree::kTurns + 1);
  EXPECT_EQ(scanner.lastScan().bytesRead, tree.partial.size() + 1);

  usagelines::Turn next;
  next.timestamp = usagelines::iso(tree.base.addSecs(600));
  next.requestId = "req_g";
  next.messageId = "msg_g";
  const QByteArray line = usagelines::assistant(next);
  transcripts::append(tree.fork, line);
  EXPECT_EQ(scanner.scan(std::nullopt).turns, usagetree::kTurns + 2);
  EXPECT_EQ(scanner.lastScan().bytesRead, line.size());
  EXPECT_EQ(scanner.lastScan().filesRead, 1);
}

TEST(UsageLogScanner, ATruncatedFileIsCountedAgain) {
  const usagetree::Tree tree = usagetree::write();
  UsageLogScanner scanner(serialOptions());
  scanner.scan(std::nullopt);
  // The fork shrinks to its own turn: the copies it held belong to s1 and stay, its turn goes.
  usagelines::Turn only;
  only.timestamp = usagelines::iso(tree.base.addSecs(60));
  only.requestId = "req_h";
  only.messageId = "msg_h";
  testenv::writeFile(tree.fork, usagelines::assistant(only));
  const UsageAggregates a = scanner.scan(std::nullopt);
  EXPECT_EQ(a.turns, usagetree::kTurns);
  EXPECT_EQ(turnOf(scanner, "req_f|msg_f"), nullptr);
  EXPECT_NE(turnOf(scanner, "req_h|msg_h"), nullptr);
}

TEST(UsageLogScanner, ASameSizeReplacementIsReadAgain) {
  const usagetree::Tree tree = usagetree::write();
  UsageLogScanner scanner(serialOptions());
  scanner.scan(std::nullopt);
  const qint64 stamp = transcripts::mtimeNs(tree.subagent);
  QByteArray replaced = testenv::readFile(tree.subagent);
  replaced.replace("msg_e", "msg_z");
  // Written to a new file and renamed over the old: same size, another inode.
  testenv::writeFile(tree.subagent + ".new", replaced);
  ASSERT_TRUE(QFile::remove(tree.subagent));
  ASSERT_TRUE(QFile::rename(tree.subagent + ".new", tree.subagent));
  transcripts::setMtimeNs(tree.subagent, stamp + 1'000'000'000);
  scanner.scan(std::nullopt);
  EXPECT_EQ(turnOf(scanner, "req_e|msg_e"), nullptr);
  EXPECT_NE(turnOf(scanner, "req_e|msg_z"), nullptr);
  EXPECT_EQ(scanner.turns().size(), std::size_t(usagetree::kTurns));
}

TEST(UsageLogScanner, AFileMadeReadableAgainGainsItsTurns) {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("AMBREL_USAGE_AS_NOBODY")) {
    const auto run = testenv::runAsNobody("UsageLogScanner.AFileMadeReadableAgainGainsItsTurns",
                                          {{"AMBREL_USAGE_AS_NOBODY", "1"}});
    if (!run || !run->out.contains("AFileMadeReadableAgainGainsItsTurns"))
      GTEST_SKIP() << "the unprivileged user cannot run this test program";
    EXPECT_TRUE(run->passed()) << run->out.right(2000).toStdString();
    return;
  }
  usagelines::Turn t;
  t.timestamp = usagelines::iso(QDateTime::currentDateTimeUtc().addSecs(-60));
  const QString path = usagelines::transcript("-p", "locked.jsonl");
  testenv::writeFile(path, usagelines::assistant(t));
  ::chmod(QFile::encodeName(path).constData(), 0);
  UsageLogScanner scanner(serialOptions());
  EXPECT_EQ(scanner.scan(std::nullopt).turns, 0);
  EXPECT_EQ(scanner.scan(std::nullopt).turns, 0);
  ::chmod(QFile::encodeName(path).constData(), 0644);
  EXPECT_EQ(scanner.scan(std::nullopt).turns, 1);
}

TEST(UsageLogScanner, ParallelReadingGivesTheSerialResult) {
  // Forty sessions, forks copying their parent's lines, responses written one line per block,
  // MCP calls settled in the same file and in other files.
  for (int s = 0; s < 40; ++s) {
    QByteArray bytes;
    for (int i = 0; i < 60; ++i) {
      usagelines::Turn t;
      t.timestamp = usagelines::iso(QDateTime::currentDateTimeUtc().addSecs(-3600 * (s % 7) - i * 13));
      t.requestId = QString("req_%1_%2").arg(s % 30).arg(i);
      t.messageId = QString("msg_%1_%2").arg(s % 30).arg(i);
      t.output = 10 + (s * i) % 50;
      t.cwd = QString("/p/%1").arg(s % 5);
      if (i % 4 == 1) {
        // The same response again, a text block first: a second line of one message.
        usagelines::Turn block = t;
        block.output -= 5;
        bytes += usagelines::assistant(block);
      }
      if (i % 11 == 5) {
        // A response whose call comes on a later line than a result naming it: one parse of the
        // file registers the call with the response's first line, before the result.
        usagelines::Turn first = t;
        first.output -= 3;
        bytes += usagelines::assistant(first);
        bytes += usagelines::toolResult(t.timestamp, QString("late_%1_%2").arg(s).arg(i), "early result");
        t.content = {usagelines::toolUse(QString("late_%1_%2").arg(s).arg(i), "mcp__gamma__get")};
      }
      if (i % 9 == 0) t.content = {usagelines::toolUse(QString("tu_%1_%2").arg(s).arg(i), "mcp__alpha__read")};
      if (i % 9 == 3) t.content = {usagelines::toolUse(QString("tu_%1_%2").arg(s).arg(i), "mcp__beta__list")};
      bytes += usagelines::assistant(t);
      if (i % 9 == 0) bytes += usagelines::toolResult(t.timestamp, QString("tu_%1_%2").arg((s + 1) % 40).arg(i), "xyz");
      if (i % 9 == 3) bytes += usagelines::toolResult(t.timestamp, QString("tu_%1_%2").arg(s).arg(i), QString(i, 'r'));
      if (i % 17 == 0) bytes += usagelines::trackingLine(QString("/f/%1").arg(i));
      if (i == 30) bytes += usagelines::slugLine(QString("slug-%1").arg(s));
    }
    bytes += usagelines::titleLine(QString("title %1").arg(s));
    testenv::writeFile(usagelines::transcript(QString("-p%1").arg(s % 6), QString("s%1.jsonl").arg(s)), bytes);
  }
  UsageLogScanner serial(serialOptions());
  const UsageAggregates expected = serial.scan(std::nullopt);
  // Whole files, and files cut into pieces that split responses and calls from their results.
  for (const qint64 pieceBytes : {qint64(8) << 20, qint64(700), qint64(2500)}) {
    UsageLogScanner::Options parallelOptions;
    parallelOptions.readThreads = 4;
    parallelOptions.parallelMinBytes = 0;
    parallelOptions.pieceBytes = pieceBytes;
    UsageLogScanner parallel(parallelOptions);
    EXPECT_EQ(expected, parallel.scan(std::nullopt)) << pieceBytes;
    ASSERT_EQ(serial.turns().size(), parallel.turns().size()) << pieceBytes;
    for (std::size_t i = 0; i < serial.turns().size(); ++i)
      ASSERT_EQ(serial.turns()[i].turn, parallel.turns()[i].turn) << i << " " << pieceBytes;
    EXPECT_EQ(serial.titles(), parallel.titles()) << pieceBytes;
    EXPECT_EQ(serial.slugs(), parallel.slugs()) << pieceBytes;
    EXPECT_EQ(serial.mcpResultChars(), parallel.mcpResultChars()) << pieceBytes;
    EXPECT_EQ(serial.pendingMcp(), parallel.pendingMcp()) << pieceBytes;
    EXPECT_EQ(serial.filesTouched(), parallel.filesTouched()) << pieceBytes;
    EXPECT_EQ(serial.ceilingHits(), parallel.ceilingHits()) << pieceBytes;
    EXPECT_EQ(serial.lastScan().usageLines, parallel.lastScan().usageLines) << pieceBytes;
  }
  EXPECT_FALSE(serial.mcpResultChars().isEmpty());
  EXPECT_FALSE(serial.pendingMcp().isEmpty());
}

// The cap lowered so that reaching it is cheap; the usage benchmark's prune mode checks the full
// one. The file is read in parallel pieces, as a large transcript is.
TEST(UsageLogScanner, PruningKeepsTheNewestTurnsUpToTheCapOfTheLast90Days) {
  constexpr int kCap = 4000;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  usagelines::Turn t;
  t.requestId.reset();
  t.messageId.reset();  // no identity: every line counts
  t.output = 777777;
  t.timestamp = "TIMESTAMP_PLACEHOLDER_XX";
  const QByteArray shape = usagelines::assistant(t);
  auto lineAt = [&](const QDateTime& at, int output) {
    QByteArray line = shape;
    line.replace("TIMESTAMP_PLACEHOLDER_XX", usagelines::iso(at).toUtf8());
    line.replace("777777", QByteArray::number(output));
    return line;
  };
  QByteArray bytes;
  bytes += lineAt(now.addDays(-91), 5);
  for (int i = 0; i < kCap + 1; ++i) bytes += lineAt(now.addSecs(-86'400 + i / 4), i);
  testenv::writeFile(usagelines::transcript("-big", "big.jsonl"), bytes);
  UsageLogScanner::Options options;
  options.maxTurns = kCap;
  options.parallelMinBytes = 1;
  options.pieceBytes = bytes.size() / 7;
  UsageLogScanner scanner(options);
  scanner.scan(std::nullopt);
  ASSERT_EQ(scanner.turns().size(), std::size_t(kCap));
  // The old turn went with the cutoff, and exactly the oldest young one with the cap.
  EXPECT_EQ(scanner.turns().front().turn.output, 1);
  EXPECT_EQ(scanner.turns().back().turn.output, kCap);
  EXPECT_EQ(scanner.recentTurns(now.addDays(-2)).size(), kCap);
  EXPECT_TRUE(scanner.recentTurns(now.addSecs(1)).isEmpty());
}

TEST(UsageLogScanner, ReadsEveryVisibleTranscriptAtAnyDepthAndNothingElse) {
  // Each transcript holds one turn whose output tells where it lay.
  auto write = [](const QString& path, int output) {
    usagelines::Turn t;
    t.requestId.reset();
    t.messageId.reset();
    t.output = output;
    t.timestamp = usagelines::iso(QDateTime::currentDateTimeUtc().addDays(-1));
    testenv::writeFile(path, usagelines::assistant(t));
  };
  const QString root = usagelines::projects();
  write(root + "/-p/a.jsonl", 1);
  write(root + "/-p/s/subagents/agent.jsonl", 2);
  write(root + "/-p/deep/er/still.jsonl", 3);
  write(root + "/-p/x.y.jsonl", 4);
  write(root + "/-p/.hidden.jsonl", 100);
  write(root + "/-p/.git/inside.jsonl", 200);
  write(root + "/.cache/inside.jsonl", 300);
  write(root + "/-p/a.jsonl.bak", 400);
  write(root + "/-p/.jsonl", 500);
  write(QDir::homePath() + "/elsewhere/linked.jsonl", 6);
  write(QDir::homePath() + "/elsewhere-folder/inside.jsonl", 700);
  // A link to a transcript counts as that transcript; a link to a folder is not entered.
  ASSERT_EQ(::symlink(QFile::encodeName(QDir::homePath() + "/elsewhere/linked.jsonl").constData(),
                      QFile::encodeName(root + "/-p/linked.jsonl").constData()),
            0);
  ASSERT_EQ(::symlink(QFile::encodeName(QDir::homePath() + "/elsewhere-folder").constData(),
                      QFile::encodeName(root + "/-p/folder-link").constData()),
            0);
  UsageLogScanner scanner(serialOptions());
  scanner.scan(std::nullopt);
  std::vector<qint64> outputs;
  for (const UsageTurnRecord& r : scanner.turns()) outputs.push_back(r.turn.output);
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(outputs, (std::vector<qint64>{1, 2, 3, 4, 6}));
  EXPECT_EQ(scanner.lastScan().filesSeen, 5);
}
