// The sheet of every file of a worktree that one agent session edited (its path over its pseudo-
// diff lines), then the files it only wrote whole. The recent work comes from the cache as in
// the one-file sheet. No header of its own: Escape closes it. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "scm/diff/view/diff_sheet.h"
#include "scm/diff_line.h"

class DiffScrollPanel;
class DiffSheetBody;
class RecentWorkCache;

class AgentSessionEditsViewerView : public DiffSheet {
  Q_OBJECT
 public:
  AgentSessionEditsViewerView(const QString& worktreePath, const QString& sessionId, const QString& sessionName,
                              RecentWorkCache* recentWork, QWidget* parent = nullptr);

  void load();

  bool loading() const { return loading_; }
  const QList<DiffFileSection>& sections() const { return sections_; }
  const QStringList& writeOnlyFiles() const { return writeOnlyFiles_; }
  DiffSheetBody* body() const { return body_; }
  DiffScrollPanel* panel() const { return panel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showCurrentState();

  QString worktreePath_;
  QString sessionId_;
  RecentWorkCache* recentWork_;
  QList<DiffFileSection> sections_;
  QStringList writeOnlyFiles_;
  bool loading_ = true;
  DiffScrollPanel* panel_;
  DiffSheetBody* body_;
};
