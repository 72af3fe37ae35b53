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
  // Recolours the title for the appearance in force.
  void applyTheme();
  QLabel* titleLabel() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString titleKey_;
  QLabel* title_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
};
