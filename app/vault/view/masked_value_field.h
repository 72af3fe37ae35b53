// The value field of a vault variable. Revealed, it shows and edits the value in clear. Masked, it
// holds eight bullets in place of the value, drawn as eight password marks whatever the value (a
// mask that followed the value's length would tell it), or the placeholder for an empty value; taking the keyboard empties it so that what is
// typed, hidden, replaces the value (a key typed before the keyboard came does the same), and giving the keyboard back without typing shows the mask
// again over the value as it was. `edited` carries the field's whole text on every keystroke.
// Main thread.
#pragma once

#include <QLineEdit>

class MaskedValueField : public QLineEdit {
  Q_OBJECT

 public:
  static QString mask();

  explicit MaskedValueField(QWidget* parent = nullptr);

  // Shows `value` as `revealed` says; the text being typed over a masked value stays as it is.
  void setValue(const QString& value, bool revealed);
  bool revealed() const { return revealed_; }
  // Typing over a masked value: the keyboard came after the mask was shown.
  bool replacing() const { return replacing_; }

 Q_SIGNALS:
  void edited(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void startReplacing();
  void setShown(const QString& text, EchoMode echo);

  QString value_;
  bool revealed_ = false;
  bool replacing_ = false;
};
