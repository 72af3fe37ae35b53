// Opens a pull request for a worktree's branch: pushes it first when asked ("push -u origin
// HEAD"), then runs `gh pr create` with the base, head, title and body as argument entries (the
// body always, "" when blank), each under the long deadline, never through a shell. The outcome
// is a toast, and on success the new pull request's address opened in the browser; both are
// bound to the object that started it, so they still land after the sheet closed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace PullRequestCreation {

struct Request {
  QString worktreePath;
  QString title;     // trimmed
  QString body;      // as typed
  QString base;      // trimmed; empty means "main"
  QString head;
  bool pushFirst = true;
};

struct Outcome {
  bool succeeded = false;
  QString text;     // the failure's text; on success the printed address, trimmed (may be empty)
  QString textKey;  // a failure told by a text key instead (localised on the main thread)
  // The toast's text of a failure.
  QString failureText() const;
};

QStringList createArguments(const Request& request);
// Blocks while git and gh run.
Outcome run(const Request& request);
// Runs it off the main thread; then `done` on the main thread while `context` lives.
void start(QObject* context, const Request& request, std::function<void(const Outcome&)> done);

}  // namespace PullRequestCreation
