// Times the diff sheets on large inputs and prints each figure with its budget (medians of
// repeated runs, frames at the 95th percentile); exits 1 when one is missed:
//   a 6,000,000-character diff from the output in hand to the first painted frame, against
//   `UnifiedDiffParser::parse` alone on the same text (at most 1.3 times);
//   a scroll frame (under 16 ms) and a resize's re-wrap (under 50 ms) of that diff;
//   the highlighting of a conflicted 50,000-line lock file with 40 conflicting hunks, against the
//   three stage reads of `threeWayVersions` (at most 2 times), and its peak memory (under 150 MB).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/process/child_process.h"
#include "scm/diff/three_way_diff_highlighter.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/git_status_queries.h"
#include "scm/unified_diff_parser.h"

namespace {

bool missed = false;

double millis(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

void report(const char* what, double value, double budget, const char* unit) {
  const bool ok = value <= budget;
  missed = missed || !ok;
  std::printf("%-58s %10.2f %-3s budget %8.2f %s\n", what, value, unit, budget, ok ? "ok" : "MISSED");
}

// A diff of 6,000,000 user-perceived characters: hunks of removed, added and context lines of 60
// to 120, every tenth with accented letters written as a letter and a combining mark, so that the
// text has more UTF-16 units than characters and the limit is counted as the viewers count it.
QString bigDiff() {
  QString text = QStringLiteral("diff --git a/big.txt b/big.txt\n--- a/big.txt\n+++ b/big.txt\n");
  qsizetype characters = text.size();
  int n = 0;
  while (characters < 6'000'000 - 300) {
    if (n % 50 == 0) {
      const QString hunk = QStringLiteral("@@ -%1,50 +%1,50 @@\n").arg(n);
      text += hunk;
      characters += hunk.size();
    }
    const QChar marker = n % 3 == 0 ? QLatin1Char('+') : n % 3 == 1 ? QLatin1Char('-') : QLatin1Char(' ');
    const int length = 60 + n % 61;
    text += marker;
    if (n % 10 == 0) {
      for (int k = 0; k < length; ++k) text += QStringLiteral("e\u0301");
    } else {
      text += QString(length, QLatin1Char('a' + n % 26));
    }
    text += QLatin1Char('\n');
    characters += length + 2;
    ++n;
  }
  return text;
}

void timeDiffRows() {
  const QString text = bigDiff();
  std::vector<double> parses, opens;
  DiffScrollPanel panel;
  panel.resize(1056, 480);
  panel.show();
  // Painting starts once the window is exposed.
  for (int k = 0; k < 200 && !(panel.windowHandle() && panel.windowHandle()->isExposed()); ++k) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  for (int round = 0; round < 5; ++round) {
    QList<DiffLine> parsed;  // freed outside the timing, as the panel's rows are
    parses.push_back(millis([&] { parsed = UnifiedDiffParser::parse(text); }));
    panel.setRows({});  // a new sheet's panel holds no rows yet
    opens.push_back(millis([&] {
      const auto lines = UnifiedDiffParser::parseWithinLimit(text);
      QList<DiffRow> rows;
      rows.reserve(lines->size());
      for (const DiffLine& line : *lines) rows.append(DiffRow::ofLine(line));
      panel.setRows(std::move(rows));
      panel.viewport()->repaint();
    }));
  }
  {
    const auto lines = UnifiedDiffParser::parseWithinLimit(text);
    QList<DiffRow> rows;
    const double build = millis([&] {
      rows.reserve(lines->size());
      for (const DiffLine& line : *lines) rows.append(DiffRow::ofLine(line));
    });
    panel.setRows({});
    const double set = millis([&] { panel.setRows(std::move(rows)); });
    const double paint = millis([&] { panel.viewport()->repaint(); });
    std::printf("  (rows %.2f ms, heights %.2f ms, first frame %.2f ms)\n", build, set, paint);
  }
  const double parse = median(parses);
  std::printf("%-58s %10.2f ms (%lld rows, %lld laid out)\n", "parse alone, 6,000,000 characters", parse,
              static_cast<long long>(panel.rows().size()), static_cast<long long>(panel.layoutsMade()));
  report("output in hand to first painted frame", median(opens), 1.3 * parse, "ms");

  std::vector<double> frames;
  QScrollBar* bar = panel.verticalScrollBar();
  for (int step = 0; step < 300; ++step) {
    frames.push_back(millis([&] {
      bar->setValue(bar->value() + bar->pageStep() / 3 + step * 997 % (bar->maximum() / 300 + 1));
      panel.viewport()->repaint();
    }));
  }
  report("scroll frame (95th percentile)", percentile95(frames), 16, "ms");
  std::vector<double> resizes;
  for (int k = 0; k < 6; ++k)
    resizes.push_back(millis([&] {
      panel.resize(k % 2 ? 1056 : 700, 480);
      panel.viewport()->repaint();
    }));
  report("resize re-wrap (median)", median(resizes), 50, "ms");
}

bool gitIn(const QString& repo, const QStringList& arguments) {
  ChildProcess::Options options;
  options.program = QStringLiteral("/usr/bin/git");
  options.arguments = QStringList{QStringLiteral("-C"), repo} + arguments;
  options.timeout = std::chrono::minutes(5);
  const auto result = ChildProcess::run(options);
  if (!result.ok() && arguments.value(4) != QLatin1String("merge"))
    std::printf("git %s failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))), result.standardError.constData());
  return result.ok();
}

// A lock file of 50,000 lines; each side changes the same 40 lines, spread through it.
void writeLock(const QString& path, const char* side) {
  std::ofstream out(path.toStdString());
  for (int k = 0; k < 50'000; ++k) {
    if (side && k % 1250 == 600) out << "    \"resolved\": \"" << side << "-" << k << "\",\n";
    else out << "    \"pkg-" << k << "\": \"^" << (k % 17) << "." << (k % 5) << ".0\",\n";
  }
}

qint64 peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

bool makeConflict(const QString& repo) {
  QDir().mkpath(repo);
  const QString lock = repo + QStringLiteral("/package-lock.json");
  const auto commit = [&](const char* message) {
    return gitIn(repo, {"add", "-A"}) && gitIn(repo, {"-c", "user.name=b", "-c", "user.email=b@example.invalid",
                                                      "commit", "-q", "-m", message});
  };
  if (!gitIn(repo, {"init", "-q", "-b", "main"})) return false;
  writeLock(lock, nullptr);
  if (!commit("base") || !gitIn(repo, {"checkout", "-q", "-b", "other"})) return false;
  writeLock(lock, "theirs");
  if (!commit("theirs") || !gitIn(repo, {"checkout", "-q", "main"})) return false;
  writeLock(lock, "ours");
  if (!commit("ours")) return false;
  gitIn(repo, {"-c", "user.name=b", "-c", "user.email=b@example.invalid", "merge", "-q", "other"});  // stops at the conflict
  return GitWorktrees::isUnmerged(QStringLiteral("package-lock.json"), repo);
}

void timeThreeWay(const QString& repo) {
  if (!makeConflict(repo)) {
    std::printf("could not make the conflicted repository\n");
    missed = true;
    return;
  }
  std::vector<double> reads, highlights;
  std::optional<ThreeWayVersions> versions;
  for (int round = 0; round < 5; ++round)
    reads.push_back(millis([&] { versions = GitWorktrees::threeWayVersions(QStringLiteral("package-lock.json"), repo); }));
  if (!versions) {
    std::printf("no versions read\n");
    missed = true;
    return;
  }
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const qint64 before = peakKilobytes();
  qsizetype conflicts = 0;
  for (int round = 0; round < 5; ++round)
    highlights.push_back(millis([&] {
      const auto columns = ThreeWayDiffHighlighter::highlight(ThreeWayDiffHighlighter::lines(versions->base),
                                                              ThreeWayDiffHighlighter::lines(versions->ours),
                                                              ThreeWayDiffHighlighter::lines(versions->theirs));
      conflicts = columns ? std::count(columns->base.highlights.begin(), columns->base.highlights.end(),
                                       ThreeWayLineHighlight::conflict)
                          : -1;
    }));
  const double read = median(reads);
  std::printf("%-58s %10.2f ms (%lld base conflict lines)\n", "three stage reads of threeWayVersions", read,
              static_cast<long long>(conflicts));
  report("highlighting the three 50,000-line versions", median(highlights), 2 * read, "ms");
  report("highlighting's peak memory growth", double(peakKilobytes() - before) / 1024, 150, "MB");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::printf("usage: bench_diff_viewers <scratch repository folder>\n");
    return 2;
  }
  timeDiffRows();
  timeThreeWay(QString::fromLocal8Bit(argv[1]));
  return missed ? 1 : 0;
}
