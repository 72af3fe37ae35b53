// One row of the settings sheet's save-scope picker: its title, and a checkmark on a tinted
// background while it is the chosen scope. A click chooses it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CommitMessageScopeRow : public QWidget {
  Q_OBJECT
 public:
  CommitMessageScopeRow(const QString& title, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool selected() const { return selected_; }
  const QString& title() const { return title_; }
  std::function<void()> onClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString title_;
  bool selected_ = false;
  ClickPress click_;
};
