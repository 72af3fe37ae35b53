// An agent card's model control: the gateway's symbol or the OpenRouter mark and the short model
// label, tinted by whether the choice is in effect, with the help as its tooltip. A click opens the
// matching picker in a popover; a pick goes to `onChoose` and then closes it, configure closes it
// and then goes to `onConfigure`. The card gives it a new value when its inputs change; an equal
// value changes nothing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "gateways/card_model_menu_value.h"

class ModelMenuPopover;

class CardModelMenuButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 14;
  static constexpr int kWideWidth = 78;
  static constexpr int kIconWidth = 18;

  explicit CardModelMenuButton(QWidget* parent = nullptr);
  ~CardModelMenuButton() override;

  // False when the value equals the one shown (nothing is redrawn).
  bool setValue(const CardModelMenuValue& value);
  const CardModelMenuValue& value() const { return value_; }
  // The label text drawn now; empty when only the icon shows.
  QString shownLabel() const;
  // How often the shown value was rebuilt (a new value that differs).
  int rebuilds() const { return rebuilds_; }

  // Opens the picker of the current value.
  void openPicker();
  ModelMenuPopover* popover() const;

  std::function<void(const ModelChoice&)> onChoose;
  std::function<void()> onGatewayConfigure;
  std::function<void()> onOpenRouterConfigure;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void choose(const ModelChoice& choice);
  void configure(bool gateway);

  CardModelMenuValue value_;
  std::optional<QString> label_;
  QPointer<ModelMenuPopover> popover_;
  int rebuilds_ = 0;
};
