// Everything the source-control panel opens over the window: the sheet of each target the model
// sets (a file's diff, a conflict, one file's agent edits; closing it clears the target), the
// worktree diff, the session's edits and the pull-request sheet on request, and the two
// confirmations of the pending unstage and discard lists (window-modal question sheets; a switch of
// worktree that clears a list closes its sheet). Main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class QDialog;
class ConfirmationSheet;
class QWidget;
class SourceControlPanelModel;

class SourceControlSheets : public QObject {
  Q_OBJECT
 public:
  // `host`: the widget whose window the sheets cover.
  SourceControlSheets(SourceControlPanelModel* model, QWidget* host);

  void openCombinedDiff();
  void openSessionAgentEdits();
  void openPullRequest();

  // The sheet or box open now, if any (for tests and tools).
  QDialog* targetSheet() const { return targetSheet_; }
  QDialog* requestedSheet() const { return requestedSheet_; }
  ConfirmationSheet* unstageConfirmation() const { return unstageBox_; }
  ConfirmationSheet* discardConfirmation() const { return discardBox_; }

  // The confirmations' messages: the one path, or the count, and the name of the worktree they act
  // in (a question that loses work says where).
  static QString discardConfirmMessage(const QStringList& paths, const QString& worktreePath);
  static QString unstageConfirmMessage(const QStringList& paths, const QString& worktreePath);

 private:
  void followTargets();
  void followPending();
  void showTargetSheet(QDialog* sheet, const QUuid& id);
  void showRequestedSheet(QDialog* sheet);
  ConfirmationSheet* confirmation(bool discard, const QStringList& paths);
  void logSheet(QDialog* sheet);

  SourceControlPanelModel* model_;
  QWidget* host_;
  QUuid shownTarget_;
  QPointer<QDialog> targetSheet_;
  QPointer<QDialog> requestedSheet_;
  QPointer<ConfirmationSheet> unstageBox_;
  QPointer<ConfirmationSheet> discardBox_;
};
