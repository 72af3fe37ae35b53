// The content of a project header in the navigator: the disclosure that collapses the project's
// worktrees, the folder symbol ("folder" for a plain folder, "folder.fill" for a repository) in
// the accent colour, and the name over the integration summary or the middle-elided folder.
// Refreshed in place from a new look. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "navigation/model/project_row_look.h"

class NavigatorDisclosure;
class QLabel;
class SymbolView;

class ProjectRowContent : public QWidget {
  Q_OBJECT
 public:
  ProjectRowContent(const ProjectRowLook& look, std::function<void()> onToggleCollapsed, QWidget* parent = nullptr);

  void apply(const ProjectRowLook& look);
  const ProjectRowLook& look() const { return look_; }
  NavigatorDisclosure* disclosure() const { return disclosure_; }
  QString iconSymbol() const;
  QLabel* titleLabel() const { return title_; }
  QLabel* secondLabel() const { return second_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setIcon(bool folderOnly);
  void elideSecondLine();

  ProjectRowLook look_;
  NavigatorDisclosure* disclosure_;
  SymbolView* icon_ = nullptr;
  QLabel* title_;
  QLabel* second_;
};
