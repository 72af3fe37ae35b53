// The frame every diff sheet shares: a dialog padded 12 points whose items stand 8 points apart
// in one column, with its minimum and ideal sizes. Escape rejects it. The sheets open it window-
// modal over the window they are given, with `open()`, and it deletes itself when closed. Main
// thread.
#pragma once

#include <QDialog>
#include <QSize>

class QVBoxLayout;

class DiffSheet : public QDialog {
  Q_OBJECT
 public:
  DiffSheet(QSize minimum, QSize ideal, QWidget* parent);

  // Opens `sheet` window-modal over its parent's window.
  static void present(DiffSheet* sheet);

 Q_SIGNALS:
  // A load's result was applied to the sheet.
  void loaded();

 protected:
  QVBoxLayout* column() const { return column_; }

 private:
  QVBoxLayout* column_;
};
