// A repository cloned from a local bare origin whose default branch is "release/2.0", on branch
// "feature/x", and a fake `gh` in ~/.local/bin that logs its arguments (one run a record),
// prints an address for "pr create", and answers "pr list" with it only while a flag file exists.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "../scm_repo_fixture.h"

namespace prtest {

inline const QString kAddress = QStringLiteral("https://example.invalid/pr/7");

class PullRequestRepo {
 public:
  PullRequestRepo();
  ~PullRequestRepo();
  QString clone() const { return clone_; }
  QString origin() const { return origin_; }
  // Every run of the fake gh, each its argument list.
  QList<QStringList> ghRuns() const;
  void setListAnswers(bool answer) const;  // the flag file
  void setHold(bool hold) const;           // "pr create" waits while set
  void setFail(bool fail) const;           // gh exits 1 with a message on standard error
  void removeGh() const;

 private:
  scmtest::ScmRepo repos_;
  QString origin_;
  QString clone_;
};

}  // namespace prtest
