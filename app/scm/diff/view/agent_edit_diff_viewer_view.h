// The sheet of one agent session's edits of one file of a worktree, as pseudo-diff hunks; or
// that the session only wrote the file whole; or that it left it alone. The session's recent
// work comes from the cache: at once while its transcript is unchanged, else after a check off
// the main thread (the sheet shows its progress indicator meanwhile). Main thread.
#pragma once

#include <QList>
#include <QString>

#include "scm/diff/view/diff_sheet.h"
#include "scm/diff_line.h"

class DiffScrollPanel;
class DiffSheetBody;
class RecentWorkCache;

class AgentEditDiffViewerView : public DiffSheet {
  Q_OBJECT
 public:
  AgentEditDiffViewerView(const QString& relativePath, const QString& worktreePath, const QString& sessionId,
                          const QString& sessionName, RecentWorkCache* recentWork, QWidget* parent = nullptr);

  void load();

  bool loading() const { return loading_; }
  bool writeOnly() const { return writeOnly_; }
  bool empty() const { return empty_; }
  const QList<DiffLine>& lines() const { return lines_; }
  DiffSheetBody* body() const { return body_; }
  DiffScrollPanel* panel() const { return panel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showCurrentState();

  QString relativePath_;
  QString worktreePath_;
  QString sessionId_;
  RecentWorkCache* recentWork_;
  QList<DiffLine> lines_;
  bool loading_ = false;
  bool writeOnly_ = false;
  bool empty_ = true;
  DiffScrollPanel* panel_;
  DiffSheetBody* body_;
};
