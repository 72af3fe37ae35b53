// The free answer of a question: a one-line field bound to the question's draft, a check mark
// while the recorded answer is this typed text, and the submit button. Return in the field and the
// button both ask to submit; the button is disabled while the hook is gone or the trimmed draft
// is empty, and the whole row is dimmed while the hook is gone (the field stays editable).
#pragma once

#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QLineEdit;
class QPushButton;

class TypedAnswerRow : public QWidget {
  Q_OBJECT
 public:
  explicit TypedAnswerRow(QWidget* parent = nullptr);

  void setState(const QString& draft, bool answeredByText, bool hookConnected);
  QLineEdit* field() const { return field_; }
  QPushButton* submitButton() const { return submit_; }
  QWidget* answeredMark() const { return mark_; }
  bool answeredByText() const { return answered_; }

  // The user changed the text.
  std::function<void(const QString&)> onDraftChanged;
  // Return in the field or the button.
  std::function<void()> onSubmit;
  // The user pressed into the field: the panel must take keyboard focus now.
  std::function<void()> onFieldPressed;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshButton();

  QWidget* fieldBox_;
  QLineEdit* field_;
  QWidget* mark_;
  QPushButton* submit_;
  QGraphicsOpacityEffect* opacity_;
  bool connected_ = true;
  bool answered_ = false;
};
