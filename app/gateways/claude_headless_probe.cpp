#include "gateways/claude_headless_probe.h"

#include <QProcessEnvironment>

#include "alerts/alert_channels.h"
#include "bridge/agent_launch.h"
#include "worktrees/git_tool_runner.h"
#include "kit/process/child_process.h"
#include "kit/text/graphemes.h"

namespace ClaudeHeadlessProbe {
namespace {

const QStringList& sessionVariables() {
  static const QStringList names{
      QStringLiteral("CLAUDE_CODE_SESSION_ID"),        QStringLiteral("CLAUDE_CODE_CHILD_SESSION"),
      QStringLiteral("CLAUDE_CODE_ENTRYPOINT"),        QStringLiteral("CLAUDE_CODE_MESSAGING_SOCKET"),
      QStringLiteral("CLAUDE_PID"),                    QStringLiteral("CLAUDE_CODE_HARBOR_KITE")};
  return names;
}

// Only spaces and tabs: the pieces are already split at line breaks.
QString trimSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

Result headlessResultOf(const ChildProcess::Result& ran) {
  switch (ran.outcome) {
    case ChildProcess::Outcome::timedOut: return Result::timedOut();
    case ChildProcess::Outcome::failedToStart: return Result::failed(resumo(ran.error, kSummaryLength));
    case ChildProcess::Outcome::signaled:
    case ChildProcess::Outcome::exited: break;
  }
  // A signal is no exit status 0: such a run is read as failed with what it printed.
  const int status = ran.outcome == ChildProcess::Outcome::exited ? ran.exitCode : 128 + ran.signal;
  return reading(status, QString::fromUtf8(ran.standardOutput), QString::fromUtf8(ran.standardError));
}

}  // namespace

QString Result::describe() const {
  switch (kind_) {
    case Kind::ok: return QStringLiteral("ok(%1)").arg(text_);
    case Kind::failed: return QStringLiteral("failed(%1)").arg(text_);
    case Kind::noCli: return QStringLiteral("noCli");
    case Kind::timedOut: return QStringLiteral("timedOut");
  }
  return {};
}

QStringList arguments(const std::optional<QString>& model) {
  QStringList args{QStringLiteral("-p"), QStringLiteral("Reply with the single word: ok"),
                   QStringLiteral("--output-format"), QStringLiteral("text")};
  if (model && !model->isEmpty()) args << QStringLiteral("--model") << *model;
  return args;
}

QMap<QString, QString> environment(const QMap<QString, QString>& pairs) {
  QMap<QString, QString> env;
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  for (const QString& name : system.keys()) env.insert(name, system.value(name));
  for (auto it = pairs.begin(); it != pairs.end(); ++it) env.insert(it.key(), it.value());
  for (const QString& name : sessionVariables()) env.remove(name);
  return env;
}

Result reading(int status, const QString& out, const QString& err) {
  const QString output = out.trimmed();
  if (status == 0 && !output.isEmpty()) return Result::ok(output);
  const QString error = err.trimmed();
  return Result::failed(resumo(error.isEmpty() ? output : error, kSummaryLength));
}

QString resumo(const QString& text, qsizetype limite) {
  QStringList pieces;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString piece = trimSpacesAndTabs(line);
    if (!piece.isEmpty()) pieces.append(piece);
  }
  const QString joined = pieces.join(QLatin1Char(' '));
  const std::vector<qsizetype> bounds = Graphemes::boundaries(joined);
  const qsizetype characters = static_cast<qsizetype>(bounds.size()) - 1;
  if (characters <= limite) return joined;
  return joined.left(bounds[static_cast<size_t>(std::max<qsizetype>(limite, 0))]) + QChar(0x2026);
}

void run(const QMap<QString, QString>& pairs, const std::optional<QString>& model, QObject* context,
         std::function<void(const Result&)> done, std::chrono::milliseconds limit) {
  const std::optional<QString> cli = AgentLaunch::claudePath();
  if (!cli) {
    QMetaObject::invokeMethod(
        context, [done] { done(Result::noCli()); }, Qt::QueuedConnection);
    return;
  }
  ChildProcess::Options options;
  options.program = *cli;
  options.arguments = arguments(model);
  options.workingDirectory = AlertChannels::systemSessionsDir();
  options.environment = environment(pairs);
  options.timeout = limit;  // then SIGTERM to the group, SIGKILL 2 s later
  // The CLI holds the user's cloud credentials: once nobody waits for its answer, it is ended.
  options.cancel = std::make_shared<std::atomic_bool>(false);
  QObject::connect(context, &QObject::destroyed, [cancel = options.cancel] { cancel->store(true); });
  GitWorktrees::offload(
      context, [options] { return headlessResultOf(ChildProcess::run(options)); },
      [done = std::move(done)](const Result& result) { done(result); });
}

}  // namespace ClaudeHeadlessProbe
