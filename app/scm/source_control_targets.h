// What the source-control list asks the diff sheets to show; each target is made with a new id.
#pragma once

#include <QString>
#include <QUuid>

struct SourceControlDiffTarget {
  QUuid id = QUuid::createUuid();
  QString path;  // relative to the worktree
  bool staged = false;
  QString worktreePath;
};

struct SourceControlThreeWayTarget {
  QUuid id = QUuid::createUuid();
  QString path;
  QString worktreePath;
};

struct SourceControlAgentDiffTarget {
  QUuid id = QUuid::createUuid();
  QString path;
  QString sessionId;
  QString sessionName;
  QString worktreePath;
};
