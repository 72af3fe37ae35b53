#include "decisions/view/typed_answer_row.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "decisions/view/message_field.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

// The field's rounded fill, outlined in the accent colour while the typed text is the answer.
class AnswerBox : public QWidget {
 public:
  using QWidget::QWidget;
  bool answered = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = answered ? 1.5 : 1;
    painter.setPen(QPen(answered ? Theme::Colors::accent() : Theme::Colors::hairline(), line));
    painter.setBrush(Theme::Colors::rowFill());
    const qreal inset = line / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8 - inset, 8 - inset);
  }
};

class AnsweredMark : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override {
    const int s = qRound(DisplayFonts::styleSize(DisplayFonts::TextStyle::caption));
    return {s, s};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Symbols::paint(painter, QStringLiteral("checkmark"), QRectF(rect()), Theme::Colors::accent());
  }
};

}  // namespace

TypedAnswerRow::TypedAnswerRow(QWidget* parent)
    : QWidget(parent), fieldBox_(new AnswerBox(this)), field_(new QLineEdit(fieldBox_)), mark_(new AnsweredMark(this)),
      submit_(new QPushButton(localized(QStringLiteral("Submit Button")), this)),
      opacity_(new QGraphicsOpacityEffect(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  MessageField::place(field_, fieldBox_, localized(QStringLiteral("Type Answer Placeholder")),
                      DisplayFonts::system(DisplayFonts::TextStyle::callout));
  row->addWidget(fieldBox_, 1);
  row->addWidget(mark_, 0, Qt::AlignVCenter);
  row->addWidget(submit_);

  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    refreshButton();
    if (onDraftChanged) onDraftChanged(text);
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] { if (onSubmit) onSubmit(); });

  mark_->setToolTip(localized(QStringLiteral("Answered By Text")));
  mark_->setVisible(false);
  submit_->setFocusPolicy(Qt::NoFocus);
  submit_->setCursor(Qt::PointingHandCursor);
  connect(submit_, &QPushButton::clicked, this, [this] { if (onSubmit) onSubmit(); });

  setGraphicsEffect(opacity_);
  refreshButton();
}

void TypedAnswerRow::setState(const QString& draft, bool answeredByText, bool hookConnected) {
  // Only a different draft (another question shown) replaces the text, so typing keeps its cursor.
  if (field_->text() != draft) field_->setText(draft);
  answered_ = answeredByText;
  connected_ = hookConnected;
  static_cast<AnswerBox*>(fieldBox_)->answered = answeredByText;
  fieldBox_->update();
  mark_->setVisible(answeredByText);
  opacity_->setOpacity(hookConnected ? 1.0 : 0.5);
  refreshButton();
}

void TypedAnswerRow::refreshButton() {
  submit_->setEnabled(connected_ && !field_->text().trimmed().isEmpty());
  const QColor accent = Theme::Colors::accent();
  const QColor onTint = Theme::Colors::onTint();
  submit_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                        " padding: 6px 14px; font-weight: 600; }"
                                        "QPushButton:disabled { background: %3; color: %4; }")
                             .arg(accent.name(), onTint.name(), Theme::withOpacity(accent, 0.35).name(QColor::HexArgb),
                                  Theme::withOpacity(onTint, 0.8).name(QColor::HexArgb)));
}

bool TypedAnswerRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::MouseButtonPress && onFieldPressed) onFieldPressed();
  return QWidget::eventFilter(watched, event);
}
