// The branch picker's rows: the candidate branches narrowed by a search text (trimmed of spaces and
// tabs, compared case-insensitively anywhere in the name), in the candidates' order. One linear
// pass per change of the search; the view builds only the rows it shows.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <vector>

#include "worktrees/git_values.h"

class WorktreeBranchFilterModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { checkedOutRole = Qt::UserRole + 1, chosenRole };

  explicit WorktreeBranchFilterModel(QObject* parent = nullptr);

  void setCandidates(const QList<GitBranch>& candidates);
  void setQuery(const QString& query);
  void setChosen(const std::optional<QString>& chosen);

  const QList<GitBranch>& candidates() const { return candidates_; }
  // The name at a row of the filtered list.
  QString nameAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  void refilter();

  QList<GitBranch> candidates_;
  QList<QString> lowered_;  // the candidates' names lower-cased, computed once
  QString query_;           // trimmed and lower-cased
  std::vector<int> shown_;  // indexes into candidates_
  std::optional<QString> chosen_;
};
