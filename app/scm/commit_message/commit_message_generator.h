// The generate action of the source-control panel: asks the configured provider for a message
// about the shown worktree's staged rows and puts the answer into the panel's commit message,
// only while that worktree is still shown. One generation at a time; nothing is cancelled.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "scm/commit_message/commit_message_generation.h"

class SourceControlPanelModel;

class CommitMessageGenerator : public QObject {
  Q_OBJECT
 public:
  explicit CommitMessageGenerator(SourceControlPanelModel* model, QObject* parent = nullptr);

  bool generating() const { return generating_; }
  // Nothing without a shown worktree, with nothing staged or while a generation runs.
  void generate();

  // Runs one generation off the main thread (the real sequence, unless a test sets it).
  std::function<CommitMessageAI::Outcome(const CommitMessageRequest&)> run;

 Q_SIGNALS:
  void generatingChanged();
  // A generation's outcome was handled; `applied` when its text went into the field.
  void finished(bool applied);

 private:
  QPointer<SourceControlPanelModel> model_;
  bool generating_ = false;
};
