// The column on the right of a card's drawer: the title, the button that opens a new shell and one
// row per shell of the card, in the cards' order (a new shell is listed first). Row actions go to
// the store after the event that asked for them has returned, since they may remove the row.
//
// Main thread only. Only one row edits its name at a time; a rename the store refuses shows
// nothing, one it takes shows "Terminal Renamed".
#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include "card/view/drawer/drawer_colors.h"

class CardDrawers;
class CardLifecycle;
class CardNames;
class CardRegistry;
class CockpitSession;
class IconButton;
class DrawerShellRow;
class QLabel;
class QVBoxLayout;

class DrawerShellList : public QWidget {
  Q_OBJECT
 public:
  struct Parts {
    QPointer<CardRegistry> registry;
    QPointer<CardDrawers> drawers;
    QPointer<CardLifecycle> lifecycle;
    QPointer<CardNames> names;
  };

  DrawerShellList(CockpitSession* parent, Parts parts, QWidget* widgetParent = nullptr);

  // Follows the card's shells, the shown one and the palette.
  void refresh(const DrawerColors& colors);
  const QList<DrawerShellRow*>& rows() const { return rows_; }
  DrawerShellRow* row(const QUuid& child) const;
  IconButton* newButton() const { return plus_; }
  void beginRename(const QUuid& child);

  // The list's width in a drawer `drawerWidth` wide: 180, the list yielding first to the shell's
  // stage in a narrow drawer (a third of it, down to 96, where its names are elided).
  static constexpr int kWidth = 180;
  static constexpr int kMinimumWidth = 96;
  static int widthIn(int drawerWidth);

 private:
  void wireRow(DrawerShellRow* row, const QUuid& child);
  void later(std::function<void()> action);
  CockpitSession* childOf(const QUuid& id) const;

  QPointer<CockpitSession> parent_;
  Parts parts_;
  DrawerColors colors_;
  QLabel* title_ = nullptr;
  IconButton* plus_ = nullptr;
  QWidget* divider_ = nullptr;
  QVBoxLayout* rowsColumn_ = nullptr;
  QList<DrawerShellRow*> rows_;
  QList<QUuid> ids_;
};
