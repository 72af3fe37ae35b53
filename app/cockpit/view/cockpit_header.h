// The cockpit view's top row: the title, the Teams sidebar toggle (standalone only), the start
// buttons (the worktree's three when embedded with a worktree, else the four standalone ones;
// `setMode` swaps them), the layout picker and, in the dynamic layout, the density slider while the grid shows,
// and the way back to the grid while one card fills the view. It keeps no state: it follows the
// store and writes one store value (or starts one card) per control.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "cockpit/cockpit_layout.h"

class CockpitStore;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class IconButton;
class StepSlider;

class CockpitHeader : public QWidget {
  Q_OBJECT
 public:
  CockpitHeader(CockpitStore* store, std::optional<QString> worktreePath, bool shellChrome, QWidget* parent = nullptr);

  // The symbol of each layout choice.
  static QString layoutSymbol(CockpitLayout layout);
  // The density a slider index stands for: its raw value, else four.
  static CockpitDensity densityForIndex(int index);

  // Embedded with a worktree or standalone: the start buttons and the toggle follow at once.
  void setMode(const std::optional<QString>& worktreePath, bool shellChrome);
  bool shellChrome() const { return shellChrome_; }

  QAbstractButton* button(const QString& objectName) const;
  // The Teams sidebar toggle (standalone only): what it runs, and how it shows the sidebar's state.
  std::function<void()> onToggleTeams;
  void setTeamsShown(bool shown);
  QButtonGroup* layoutPicker() const { return layouts_; }
  StepSlider* densityControl() const { return density_; }
  // Whether the start buttons show symbols only (the row is too narrow for their labels).
  bool startButtonsCompact() const { return compact_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A start button and what it shows: its label while the row has room, else its symbol with
  // the label in the tooltip.
  struct StartButton {
    QPushButton* button;
    QString label;
    QString help;
    QString symbol;
    int labelledWidth;
  };
  void buildStartButtons();
  void buildTeamsToggle();
  QPushButton* addStartButton(QWidget* row, const QString& name, const QString& key, const QString& helpKey, bool enabled,
                              const QString& symbol);
  void fitStartButtons();
  void setCompact(bool compact);
  void buildLayoutPicker(QWidget* row);
  void openInWorktree(bool shell);
  void refresh();

  QPointer<CockpitStore> store_;
  IconButton* teamsToggle_ = nullptr;
  std::optional<QString> worktreePath_;
  bool shellChrome_;
  QWidget* gridControls_ = nullptr;
  QButtonGroup* layouts_ = nullptr;
  StepSlider* density_ = nullptr;
  QPushButton* backToGrid_ = nullptr;
  QList<StartButton> starts_;
  QWidget* startsRow_ = nullptr;
  bool compact_ = false;
};
