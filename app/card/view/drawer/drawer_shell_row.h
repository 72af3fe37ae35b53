// One row of a drawer's list of shells: the terminal symbol, the shell's name, elided in a narrow
// list (or the field that renames it), a warning mark once the shell has exited and, while the row
// is active or hovered, a close button. A click selects the shell; the context menu renames or closes it.
//
// Main thread only. Return in the field commits the rename, Escape cancels it; losing the focus
// does neither.
#pragma once

#include <QWidget>
#include <functional>

#include "card/view/drawer/drawer_colors.h"

class ElidedLabel;
class IconButton;
class QLineEdit;
class SymbolView;

class DrawerShellRow : public QWidget {
  Q_OBJECT
 public:
  struct State {
    QString name;
    bool active = false;
    bool exited = false;
  };

  explicit DrawerShellRow(QWidget* parent = nullptr);

  void setState(const State& state, const DrawerColors& colors);
  const State& state() const { return state_; }
  bool hovered() const { return hovered_; }

  void beginRename();
  bool renaming() const;
  // Closes the field; the name stays as it was.
  void cancelRename();
  QLineEdit* renameField() const { return field_; }
  IconButton* closeButton() const { return close_; }
  SymbolView* warning() const { return warning_; }

  std::function<void()> onSelect;
  std::function<void()> onClose;
  std::function<void()> onBeginRename;
  std::function<void(const QString&)> onCommitRename;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLook();

  State state_;
  DrawerColors colors_;
  bool hovered_ = false;
  SymbolView* icon_ = nullptr;
  ElidedLabel* name_ = nullptr;
  QLineEdit* field_ = nullptr;
  SymbolView* warning_ = nullptr;
  IconButton* close_ = nullptr;
};
