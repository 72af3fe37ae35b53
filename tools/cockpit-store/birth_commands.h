// The cockpit-store commands that open cards from other cards or from outside: forks, handoffs,
// resumes, relaunches, external sessions, worktrees and review requests. A resume conflict or a
// repository's unapproved setup script asks on standard input and waits for the next line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class CockpitStore;

class BirthCommands {
 public:
  // `pending` is the input already read and not yet run: a question's answer is taken from it first.
  BirthCommands(CockpitStore& store, QByteArray& pending);
  // False for a command it does not know or whose arguments do not fit.
  bool run(const QString& command, const QStringList& words);

 private:
  QString readAnswer();

  CockpitStore& store_;
  QByteArray& pending_;
};
