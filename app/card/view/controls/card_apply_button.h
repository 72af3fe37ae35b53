// The button that asks for a card's restart once its vaults or model changed under a running
// agent: the full form is the text "Vault Apply" in the bar, the compact form an arrow in the
// window controls of a narrow card. Either sets off the card's apply confirmation.
//
// Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CardApplyButton : public QWidget {
  Q_OBJECT
 public:
  enum class Form { full, compact };
  explicit CardApplyButton(Form form, QWidget* parent = nullptr);

  Form form() const { return form_; }
  std::function<void()> onClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QFont labelFont() const;

  Form form_;
  ClickPress click_;
};
