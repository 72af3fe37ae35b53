// The thin bar above the navigator's panes with the filter menu button. It keeps no state of its
// own: the owner sets the filters, the menu's checks are read from them each time it opens, and
// a toggle hands the owner a new record (equal but for that switch) through `onChange`; the bar
// shows nothing new until the owner sets it.
#pragma once

#include <QToolButton>
#include <QWidget>
#include <functional>

#include "navigation/model/navigator_filters.h"

class QAction;
class QMenu;

class NavigatorFilterButton : public QToolButton {
  Q_OBJECT
 public:
  explicit NavigatorFilterButton(QWidget* parent = nullptr);
  void setFilters(const NavigatorFilters& filters);
  // The symbol shown: the outlined one at the default filters, the filled one otherwise.
  QString symbol() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  NavigatorFilters filters_;
};

class NavigatorFilterBar : public QWidget {
  Q_OBJECT
 public:
  explicit NavigatorFilterBar(QWidget* parent = nullptr);

  void setFilters(const NavigatorFilters& filters);
  const NavigatorFilters& filters() const { return filters_; }
  NavigatorFilterButton* button() const { return button_; }
  QMenu* menu() const { return menu_; }

  std::function<void(const NavigatorFilters&)> onChange;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void addToggle(const QString& key, bool NavigatorFilters::*field);
  void readChecks();

  NavigatorFilters filters_;
  NavigatorFilterButton* button_ = nullptr;
  QMenu* menu_ = nullptr;
  QList<std::pair<QAction*, bool NavigatorFilters::*>> toggles_;
};
