// git as the benches run it to build their repositories: a fixed author, a deadline, and whether
// it succeeded.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

#include "kit/process/child_process.h"

inline bool benchGit(const QString& folder, const QStringList& args, std::chrono::seconds timeout = std::chrono::seconds(120)) {
  ChildProcess::Options options;
  options.program = QStringLiteral("/usr/bin/git");
  options.arguments = QStringList{"-C", folder, "-c", "user.name=bench", "-c", "user.email=bench@example.invalid"} + args;
  options.timeout = timeout;
  return ChildProcess::run(options).ok();
}
