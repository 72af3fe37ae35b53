#include "decisions/view/permission_feedback_row.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "decisions/view/message_field.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

// The field's rounded fill and hairline border.
class FieldBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.setBrush(Theme::Colors::rowFill());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
  }
};

QString trimmedMessage(const QString& text) { return text.trimmed(); }

}  // namespace

PermissionFeedbackRow::PermissionFeedbackRow(QWidget* parent)
    : QWidget(parent), fieldBox_(new FieldBox(this)), field_(new QLineEdit(fieldBox_)),
      submit_(new QPushButton(localized(QStringLiteral("Submit Button")), this)),
      opacity_(new QGraphicsOpacityEffect(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  MessageField::place(field_, fieldBox_, localized(QStringLiteral("Tell Claude Placeholder")),
                      DisplayFonts::system(DisplayFonts::TextStyle::callout));
  row->addWidget(fieldBox_, 1);
  row->addWidget(submit_);

  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    refreshButton();
    if (onTextChanged) onTextChanged(text);
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] { if (onSubmit) onSubmit(); });

  submit_->setFocusPolicy(Qt::NoFocus);
  submit_->setCursor(Qt::PointingHandCursor);
  connect(submit_, &QPushButton::clicked, this, [this] { if (onSubmit) onSubmit(); });

  opacity_->setOpacity(1);
  setGraphicsEffect(opacity_);
  refreshButton();
}

void PermissionFeedbackRow::setText(const QString& text) {
  if (field_->text() != text) field_->setText(text);
  refreshButton();
}

QString PermissionFeedbackRow::text() const { return field_->text(); }

void PermissionFeedbackRow::setHookConnected(bool connected) {
  connected_ = connected;
  opacity_->setOpacity(connected ? 1.0 : 0.5);
  refreshButton();
}

void PermissionFeedbackRow::refreshButton() {
  const bool enabled = connected_ && !trimmedMessage(field_->text()).isEmpty();
  submit_->setEnabled(enabled);
  const QColor deny = Theme::Colors::deny();
  const QColor onTint = Theme::Colors::onTint();
  submit_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                        " padding: 6px 14px; font-weight: 600; }"
                                        "QPushButton:disabled { background: %3; color: %4; }")
                             .arg(deny.name(), onTint.name(), Theme::withOpacity(deny, 0.35).name(QColor::HexArgb),
                                  Theme::withOpacity(onTint, 0.8).name(QColor::HexArgb)));
}

bool PermissionFeedbackRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::MouseButtonPress && onFieldPressed) onFieldPressed();
  return QWidget::eventFilter(watched, event);
}
