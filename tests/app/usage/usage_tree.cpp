#include "usage_tree.h"

#include <QDir>
#include <QProcess>

#include "support/test_env.h"
#include "usage_lines.h"

namespace usagetree {
namespace {

void git(const QString& folder, const QStringList& args) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.start(QStringLiteral("git"), QStringList{"-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"} + args);
  p.waitForFinished(30000);
}

}  // namespace

Tree write() {
  Tree t;
  const QString home = testenv::home();
  t.shop = home + "/w/shop";
  t.worktree = home + "/w/shop-wt";
  t.subfolder = t.shop + "/sub";
  QDir().mkpath(t.subfolder);
  git(t.shop, {"init", "-q"});
  git(t.shop, {"commit", "-q", "--allow-empty", "-m", "first"});
  git(t.shop, {"worktree", "add", "-q", t.worktree, "-b", "wt"});

  t.base = QDateTime::currentDateTimeUtc().addDays(-1);
  t.base.setTime(QTime(t.base.time().hour(), 0));
  auto at = [&](int minutes) { return usagelines::iso(t.base.addSecs(minutes * 60)); };

  using usagelines::Turn;
  Turn a;  // Opus 4.5: costs 0.025, 0.0675 without cache
  a.timestamp = at(0);
  a.requestId = "req_a";
  a.messageId = "msg_a";
  a.cwd = t.shop;
  Turn bThinking;  // one response written one line per block, the first with a partial count
  bThinking.timestamp = at(1);
  bThinking.requestId = "req_b";
  bThinking.messageId = "msg_b";
  bThinking.model = "claude-opus-4-8";
  bThinking.input = 500;
  bThinking.output = 5;
  bThinking.cacheRead = 3000;
  bThinking.cacheWrite5m = 0;
  bThinking.cacheWrite1h = 1000;
  bThinking.cwd = t.worktree;
  bThinking.content = {QJsonObject{{"type", "thinking"}, {"thinking", "hm"}, {"signature", "c2ln"}}};
  Turn bTool = bThinking;
  bTool.output = 50;
  bTool.content = {usagelines::toolUse("toolu_1", "mcp__github__search")};
  Turn c;  // unknown model
  c.timestamp = at(2);
  c.requestId = "req_c";
  c.messageId = "msg_c";
  c.model = "claude-unknown-9";
  c.input = 100;
  c.output = 10;
  c.cacheRead = 0;
  c.cacheWrite5m = 0;
  c.cwd = t.subfolder;
  Turn d = c;  // written without its newline
  d.timestamp = at(5);
  d.requestId = "req_d";
  d.messageId = "msg_d";
  d.model = "claude-opus-4-5";
  Turn e;  // sub-agent
  e.timestamp = at(3);
  e.requestId = "req_e";
  e.messageId = "msg_e";
  e.model = "claude-sonnet-4-5-20250929";
  e.input = 200;
  e.output = 20;
  e.cacheRead = 0;
  e.cacheWrite5m = 0;
  e.sidechain = true;
  e.cwd = t.shop;
  Turn f;  // the fork's own turn, without a folder
  f.timestamp = at(4);
  f.requestId = "req_f";
  f.messageId = "msg_f";
  f.input = 300;
  f.output = 30;
  f.cacheRead = 0;
  f.cacheWrite5m = 0;

  const QString folder = "-w-shop";
  t.main = usagelines::transcript(folder, "s1.jsonl");
  t.subagent = usagelines::transcript(folder, "s1/subagents/agent-1.jsonl");
  t.fork = usagelines::transcript(folder, "s2.jsonl");
  const QByteArray limit = usagelines::apiError(at(2), "You've hit your limit · resets 3pm");
  const QByteArray aLine = usagelines::assistant(a), b1 = usagelines::assistant(bThinking),
                   b2 = usagelines::assistant(bTool);
  t.partial = usagelines::assistant(d);
  t.partial.chop(1);
  testenv::writeFile(t.main, usagelines::titleLine("Shop title") + usagelines::slugLine("shop-slug") + aLine + b1 +
                                 b2 + usagelines::toolResult(at(1), "toolu_1", "abcdef") + usagelines::assistant(c) +
                                 limit + usagelines::trackingLine("/src/a.cpp") + t.partial);
  testenv::writeFile(t.subagent, usagelines::assistant(e));
  testenv::writeFile(t.fork, aLine + b1 + b2 + limit + usagelines::assistant(f) + usagelines::titleLine("Fork title"));
  return t;
}

}  // namespace usagetree
