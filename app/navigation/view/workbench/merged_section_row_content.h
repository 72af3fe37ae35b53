// The content of a project's merged-section header: a disclosure showing whether the merged
// worktrees are listed (its click toggles them, as a click anywhere on the row does), the merge
// symbol and the title. Refreshed in place. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "navigation/model/project_row_look.h"

class NavigatorDisclosure;
class QLabel;

class MergedSectionRowContent : public QWidget {
  Q_OBJECT
 public:
  MergedSectionRowContent(const MergedSectionRowLook& look, std::function<void()> onToggle, QWidget* parent = nullptr);

  void apply(const MergedSectionRowLook& look);
  const MergedSectionRowLook& look() const { return look_; }
  NavigatorDisclosure* disclosure() const { return disclosure_; }

 private:
  MergedSectionRowLook look_;
  NavigatorDisclosure* disclosure_;
  QLabel* title_;
};
