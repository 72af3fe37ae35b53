#include "kit/widgets/keyboard/button_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace ButtonKeys {
namespace {

constexpr char kPressesDefault[] = "ambrelReturnPressesDefault";

bool pressable(const QAbstractButton* button) {
  return button->isEnabled() && button->isVisible();
}

// A check box or a radio button takes Space to tick; Return goes on to the window's default button.
bool ticks(const QAbstractButton* button) {
  return qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button);
}

QAbstractButton* defaultButton(QWidget* window) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->isDefault() && button->window() == window && pressable(button)) return button;
  return nullptr;
}

// Sees each key press before its receiver, and again at each parent it passes up to, so a key that
// the focus widget and its parents let through arrives here at last with its window as receiver.
class ReturnFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!presses(key)) return false;
    QAbstractButton* button = target(watched);
    if (!button) return false;
    event->accept();
    if (!key.isAutoRepeat()) button->click();
    return true;
  }
};

}  // namespace

bool presses(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* target(QObject* receiver) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget) return nullptr;
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !ticks(button))
    return button->hasFocus() && pressable(button) ? button : nullptr;
  if (!widget->isWindow() || qobject_cast<QDialog*>(widget) || !widget->property(kPressesDefault).toBool())
    return nullptr;
  return defaultButton(widget);
}

void pressDefaultOnReturn(QWidget* window) {
  if (window) window->setProperty(kPressesDefault, true);
}

void install() {
  static QPointer<QObject> filter;
  if (filter || !QCoreApplication::instance()) return;
  filter = new ReturnFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace ButtonKeys
