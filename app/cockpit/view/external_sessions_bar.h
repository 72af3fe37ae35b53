// The strip under the cockpit's cards that lists the agent sessions started outside the cockpit
// (another terminal, an editor) as chips: absent while there are none, a header with their count
// that expands and collapses the chips, each with the files it is in conflict over as the handed-in
// detector last published them. Its owner keeps the expanded flag. Main thread only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class CockpitStore;
class ConflictDetector;
class ExternalSessionChipView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class SymbolView;

class ExternalSessionsBar : public QWidget {
  Q_OBJECT
 public:
  // `conflicts` outlives the bar; each of its passes refreshes the chips.
  ExternalSessionsBar(CockpitStore* store, ConflictDetector& conflicts, bool expanded, QWidget* parent = nullptr);

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QPushButton* header() const { return header_; }
  QLabel* headerLabel() const { return title_; }
  QScrollArea* chipRow() const { return row_; }
  // The chips in the store's order.
  QList<ExternalSessionChipView*> chips() const;

  // Reads the store's outside sessions again and updates the chips.
  void refresh();

 Q_SIGNALS:
  void expandedChanged(bool expanded);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void scheduleRefresh();

  QPointer<CockpitStore> store_;
  ConflictDetector& conflicts_;
  bool expanded_ = false;
  bool refreshQueued_ = false;
  QPushButton* header_ = nullptr;
  SymbolView* chevronDown_ = nullptr;
  SymbolView* chevronRight_ = nullptr;
  QLabel* title_ = nullptr;
  QScrollArea* row_ = nullptr;
  QHBoxLayout* chipLayout_ = nullptr;
  QHash<QString, ExternalSessionChipView*> chipViews_;
};
