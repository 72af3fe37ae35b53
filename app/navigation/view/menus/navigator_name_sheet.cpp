#include "navigation/view/menus/navigator_name_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/sheet_layout.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "kit/widgets/keyboard/field_selection.h"

NavigatorNameSheet::NavigatorNameSheet(const QString& titleKey, const QString& confirmKey, const QString& draft,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("navigatorNameSheet"));
  setWindowTitle(localized(titleKey));
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  column->addWidget(WorktreeSheetParts::label(this, DisplayFonts::system(13, QFont::DemiBold),
                                              Theme::Colors::textPrimary(), localized(titleKey)));
  field_ = new QLineEdit(draft, this);
  field_->setObjectName(QStringLiteral("nameField"));
  field_->setPlaceholderText(localized(titleKey));
  field_->setFont(DisplayFonts::system(12));
  column->addWidget(field_);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancel_ = WorktreeSheetParts::button(this, QStringLiteral("Cancel"));
  confirm_ = WorktreeSheetParts::button(this, confirmKey);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (onDraft) onDraft(text);
    refresh();
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] { if (onConfirm) onConfirm(); });
  connect(confirm_, &QPushButton::clicked, this, [this] { if (onConfirm) onConfirm(); });
  connect(cancel_, &QPushButton::clicked, this, &NavigatorNameSheet::reject);
  // The proposed name is selected, so that typing replaces it.
  QTimer::singleShot(0, field_, [this] {
    field_->setFocus(Qt::OtherFocusReason);
    FieldSelection::selectWhole(*field_);
  });
  refresh();
}

void NavigatorNameSheet::refresh() { confirm_->setEnabled(!field_->text().trimmed().isEmpty()); }

void NavigatorNameSheet::reject() {
  if (onCancel) onCancel();
}
