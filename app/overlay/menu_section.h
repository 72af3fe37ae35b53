// One card of the menu-bar menu: a serif title above its rows, on a rounded surface with a
// hairline border.
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

class MenuSection : public QFrame {
  Q_OBJECT
 public:
  MenuSection(const QString& titleKey, QWidget* parent = nullptr);

  QVBoxLayout* rows() const { return rows_; }
  void retranslate();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString titleKey_;
  QLabel* title_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
};
