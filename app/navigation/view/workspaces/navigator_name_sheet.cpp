#include "navigation/view/workspaces/navigator_name_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"

NavigatorNameSheet::NavigatorNameSheet(const QString& titleKey, const QString& confirmKey, const QString& text,
                                       Callbacks callbacks, QWidget* parent)
    : QDialog(parent), callbacks_(std::move(callbacks)) {
  const QString title = localized(titleKey);
  setWindowTitle(title);
  setFixedWidth(360);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  QLabel* heading = PlainLabel::create(this, DisplayFonts::system(13, QFont::DemiBold));
  heading->setText(title);
  column->addWidget(heading);
  field_ = new QLineEdit(text, this);
  field_->setObjectName(QStringLiteral("nameField"));
  field_->setPlaceholderText(title);
  field_->setFont(DisplayFonts::system(12));
  column->addWidget(field_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(localized(QStringLiteral("Cancel")), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  confirm_ = new QPushButton(localized(confirmKey), this);
  confirm_->setObjectName(QStringLiteral("confirm"));
  confirm_->setAutoDefault(false);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &NavigatorNameSheet::reject);
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (callbacks_.onConfirm) callbacks_.onConfirm();
  });
  connect(field_, &QLineEdit::textEdited, this, &NavigatorNameSheet::textEdited);
  confirm_->setEnabled(!text.trimmed().isEmpty());
}

void NavigatorNameSheet::textEdited(const QString& text) {
  confirm_->setEnabled(!text.trimmed().isEmpty());
  if (callbacks_.onEdit) callbacks_.onEdit(text);
}

// Return confirms wherever the focus is, the disabled button notwithstanding.
void NavigatorNameSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (callbacks_.onConfirm) callbacks_.onConfirm();
    return;
  }
  QDialog::keyPressEvent(event);
}

void NavigatorNameSheet::reject() {
  QDialog::reject();
  if (callbacks_.onCancel) callbacks_.onCancel();
}
