// What a worktree panel shows while no worktree is selected: a title and an optional detail,
// centred, in the tertiary text colour.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

class SelectWorktreeEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit SelectWorktreeEmptyState(const QString& title, const std::optional<QString>& detail = {},
                                    QWidget* parent = nullptr);

  QString title() const;
  std::optional<QString> detail() const;

 private:
  QLabel* title_;
  QLabel* detail_ = nullptr;
};
