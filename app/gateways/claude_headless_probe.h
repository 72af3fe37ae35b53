// Runs the agent CLI once, non-interactively, with a vault's variables, and reports whether it
// answered: the end-to-end test of a cloud-provider vault. The run happens in the app's folder
// for its own headless agent runs, with standard input from /dev/null (the agent in -p mode
// reads a non-terminal input to its end), bounded by a limit after which the process group is
// ended.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace ClaudeHeadlessProbe {

class Result {
 public:
  enum class Kind { ok, failed, noCli, timedOut };

  static Result ok(QString text) { return Result(Kind::ok, std::move(text)); }
  static Result failed(QString summary) { return Result(Kind::failed, std::move(summary)); }
  static Result noCli() { return Result(Kind::noCli, {}); }
  static Result timedOut() { return Result(Kind::timedOut, {}); }

  Kind kind() const { return kind_; }
  const QString& text() const { return text_; }  // ok: the answer; failed: the summary
  bool operator==(const Result&) const = default;
  // "ok(ok)", "failed(...)", "noCli", "timedOut".
  QString describe() const;

 private:
  Result(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  QString text_;
};

inline constexpr std::chrono::seconds kLimit{90};
inline constexpr qsizetype kSummaryLength = 240;

// Finds the CLI (noCli, with nothing started, when there is none), then runs it off the main
// thread; `done` runs on the main thread unless `context` goes first, which also ends the CLI's
// process group (SIGTERM, then SIGKILL after the grace).
void run(const QMap<QString, QString>& pairs, const std::optional<QString>& model, QObject* context,
         std::function<void(const Result&)> done, std::chrono::milliseconds limit = kLimit);

// "-p", "Reply with the single word: ok", "--output-format", "text", then "--model" and the
// model when it is given and not empty.
QStringList arguments(const std::optional<QString>& model);
// This process's environment with the pairs laid over it, less the agent-session variables,
// also when the pairs set them.
QMap<QString, QString> environment(const QMap<QString, QString>& pairs);
// ok(trimmed output) for status 0 with output; else failed with the summarised error, or the
// summarised output when the error is blank.
Result reading(int status, const QString& out, const QString& err);
// The non-empty lines, each trimmed of spaces and tabs, joined by one space; cut to `limite`
// user-perceived characters with "…" appended when longer.
QString resumo(const QString& text, qsizetype limite);

}  // namespace ClaudeHeadlessProbe
