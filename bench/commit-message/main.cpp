// Times the commit-message texts on a large staged patch: the on-device context block and the
// template render against the `git diff --cached` run that produced the patch (budget: under a
// tenth of it), and the cleaner on 64 KiB of model output (budget: under 1 ms). Prints each
// figure and exits 1 when one misses its budget.
#include "../common/median_ms.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "kit/text/graphemes.h"
#include "scm/commit_message/commit_message_ai.h"
#include "worktrees/git_tool_runner.h"

using benchcommon::medianMs;

namespace {

constexpr int kFiles = 10'000;

bool git(const QString& repo, const QStringList& arguments) {
  QProcess run;
  run.start(QStringLiteral("/usr/bin/git"), QStringList{QStringLiteral("-C"), repo} + arguments);
  return run.waitForFinished(600'000) && run.exitCode() == 0;
}

// 10,000 new files of ten 48-character lines each, staged.
QList<GitFileStatus> makeRepo(const QString& repo) {
  QDir().mkpath(repo);
  git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
  QList<GitFileStatus> rows;
  const QByteArray line = QByteArray(47, 'x') + '\n';
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QStringLiteral("src/d%1/file%2.txt").arg(i / 100, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0'));
    QDir().mkpath(repo + QLatin1Char('/') + QFileInfo(name).path());
    QFile file(repo + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) return {};
    for (int l = 0; l < 10; ++l) file.write(QByteArray::number(i) + line.mid(QByteArray::number(i).size()));
    rows.append(GitFileStatus{name, QLatin1Char('A'), QLatin1Char(' ')});
  }
  git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
  return rows;
}

bool report(const char* what, double value, double budget, const char* unit) {
  const bool met = value < budget;
  std::printf("%-44s %10.3f %s  (budget %.3f %s) %s\n", what, value, unit, budget, unit, met ? "met" : "NOT MET");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_commit_message REPO_FOLDER\n");
    return 2;
  }
  const QString repo = QString::fromLocal8Bit(argv[1]);
  const QList<GitFileStatus> rows = makeRepo(repo);
  if (rows.size() != kFiles) return 1;

  CommitMessageAIContext context;
  const double diffMs = medianMs(5, [&] { context = CommitMessageAI::gatherContext(repo, rows); });
  std::printf("staged patch: %lld characters, %d files\n", static_cast<long long>(Graphemes::count(context.stagedPatch)), kFiles);
  std::printf("%-44s %10.3f ms\n", "git diff --cached (with branch and summary)", diffMs);

  bool met = true;
  QString block;
  const double appleMs = medianMs(9, [&] { block = CommitMessageAI::buildAppleContextBlock(context); });
  met = report("buildAppleContextBlock, share of git's run", 100.0 * appleMs / diffMs, 10.0, "%") && met;
  QString prompt;
  const double renderMs = medianMs(9, [&] {
    prompt = CommitMessageAI::renderTemplate(QStringLiteral("{basePrompt}"), context, CommitMessageAI::kClaudePatchBudget);
  });
  met = report("renderTemplate {basePrompt}, share of git's run", 100.0 * renderMs / diffMs, 10.0, "%") && met;
  std::printf("(block %lld characters, prompt %lld characters)\n", static_cast<long long>(Graphemes::count(block)),
              static_cast<long long>(Graphemes::count(prompt)));

  // 64 KiB of output: a fenced message whose body is a long list of files.
  QString output = QStringLiteral("```text\n**feat**: add the generated files\n\n");
  for (int i = 0; output.size() < 64 * 1024; ++i) output += QStringLiteral("A src/file%1.txt file was added.\n").arg(i);
  output += QStringLiteral("```");
  QString cleaned;
  const double cleanMs = medianMs(51, [&] { cleaned = CommitMessageAI::cleanGeneratedMessage(output); });
  met = report("cleanGeneratedMessage on 64 KiB", cleanMs, 1.0, "ms") && met;
  if (cleaned != QStringLiteral("feat: add the generated files")) {
    std::printf("cleaned to an unexpected text\n");
    return 1;
  }
  return met ? 0 : 1;
}
