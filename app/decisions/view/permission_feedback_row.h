// The permission card's last row: a one-line field for a message to the agent and the button that
// sends it as a denial. Return in the field sends too. Both do nothing while the hook command is
// gone or the trimmed text is empty.
#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QGraphicsOpacityEffect;

class PermissionFeedbackRow : public QWidget {
  Q_OBJECT
 public:
  explicit PermissionFeedbackRow(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;
  void setHookConnected(bool connected);
  QLineEdit* field() const { return field_; }
  QPushButton* submitButton() const { return submit_; }

  // The typed text changed (bound to the view's feedback state).
  std::function<void(const QString&)> onTextChanged;
  // Return or the button.
  std::function<void()> onSubmit;
  // The user pressed into the field: the panel must take keyboard focus now.
  std::function<void()> onFieldPressed;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshButton();

  QWidget* fieldBox_;
  QLineEdit* field_;
  QPushButton* submit_;
  QGraphicsOpacityEffect* opacity_;
  bool connected_ = true;
};
