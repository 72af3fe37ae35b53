#include "vault/view/masked_value_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

QString MaskedValueField::mask() { return QString(8, QChar(0x2022)); }

MaskedValueField::MaskedValueField(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    value_ = text;
    Q_EMIT edited(text);
  });
}

void MaskedValueField::setValue(const QString& value, bool revealed) {
  value_ = value;
  if (revealed != revealed_) replacing_ = false;
  revealed_ = revealed;
  if (revealed_) setShown(value, Normal);
  else if (replacing_) setShown(value, Password);
  else if (value.isEmpty()) setShown(QString(), Password);
  else setShown(mask(), Password);
  // The bullets stand for the value: they are not text to edit.
  setReadOnly(!revealed_ && !replacing_ && !value.isEmpty());
}

void MaskedValueField::focusInEvent(QFocusEvent* event) {
  startReplacing();
  QLineEdit::focusInEvent(event);
}

// A key that edits reaches a masked value before any focus event when the window is not active.
void MaskedValueField::keyPressEvent(QKeyEvent* event) {
  if (!event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
    startReplacing();
  QLineEdit::keyPressEvent(event);
}

void MaskedValueField::startReplacing() {
  if (revealed_ || replacing_) return;
  replacing_ = true;
  setReadOnly(false);
  setShown(QString(), Password);
}

void MaskedValueField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The field's own context menu takes the keyboard for a moment: the typing goes on after it.
  if (!replacing_ || event->reason() == Qt::PopupFocusReason) return;
  replacing_ = false;
  setValue(value_, revealed_);
}

void MaskedValueField::setShown(const QString& text, EchoMode echo) {
  setEchoMode(echo);
  if (this->text() == text) return;
  const QSignalBlocker block(this);
  setText(text);
}
