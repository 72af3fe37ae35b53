// A fork's own session, made before its agent starts: the agent run once in print mode resumes the
// parent as a new session, cut at the point the fork was made, and writes that session's
// transcript at once. Started interactively as a fork of its parent, the agent writes the fork's
// transcript only at its first turn, so that every later start would fork the parent again, turns
// it made afterwards included. With its own session the fork resumes only what it showed.
//
// `make` blocks (a worker thread); `makeLater` runs it on the pool and answers on the main thread.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace ForkSessionMaker {

struct Request {
  QString program;  // the agent CLI
  QString cwd;      // the fork's folder: the agent files the new transcript under it
  QMap<QString, QString> environment;  // the fork's own, so that the agent finds its files where the fork will
  QString parent;   // the session forked
  QString session;  // the new session's id
  std::optional<QString> point;  // the parent's last record when the fork was made; none: as it is now
  QString name;     // the fork's name, given to the new session
  std::chrono::milliseconds timeout{60000};
};

struct Outcome {
  bool made = false;
  // Not made, and the parent has records after `point` (the parent moved on since the fork).
  bool parentMovedOn = false;
  QString failure;  // why not, in a few words, for the log
};

Outcome make(const Request& request);
// `done` runs on the main thread, unless `context` is gone by then; the run ends with `context`.
void makeLater(QObject* context, const Request& request, std::function<void(const Outcome&)> done);

}  // namespace ForkSessionMaker
