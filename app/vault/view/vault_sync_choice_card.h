// A choice card of the sync sheet: a symbol, a title and a wrapping detail in a rounded button
// that fills with the accent when emphasised, stronger under the pointer; a disabled card is drawn
// faded. Main thread.
#pragma once

#include <QAbstractButton>

class QLabel;

class VaultSyncChoiceCard : public QAbstractButton {
  Q_OBJECT

 public:
  VaultSyncChoiceCard(const QString& titulo, const QString& detalhe, const QString& icone, bool destaque,
                      QWidget* parent = nullptr);
  bool destaque() const { return destaque_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  QLabel* detail_ = nullptr;
  bool destaque_ = false;
};
