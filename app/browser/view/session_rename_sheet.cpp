#include "browser/view/session_rename_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "browser/sessions_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "kit/widgets/keyboard/field_selection.h"

SessionRenameSheet::SessionRenameSheet(SessionCard card, SessionsStore* store, QWidget* parent)
    : QDialog(parent), card_(std::move(card)), store_(store) {
  setObjectName(QStringLiteral("sessions.renameSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFixedWidth(380);
  setWindowTitle(localized(QStringLiteral("Session Rename Title")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(localized(QStringLiteral("Session Rename Title")), this);
  title->setTextFormat(Qt::PlainText);
  title->setFont(DisplayFonts::system(13, QFont::DemiBold));
  layout->addWidget(title);
  name_ = new QLineEdit(card_.displayName(), this);
  name_->setObjectName(QStringLiteral("sessions.renameField"));
  name_->setFont(DisplayFonts::system(12));
  layout->addWidget(name_);
  note_ = new QLabel(localized(card_.isAddressable() ? QStringLiteral("Session Rename Addressable Note")
                                                     : QStringLiteral("Session Rename Local Note")),
                     this);
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  note_->setFont(DisplayFonts::system(10));
  note_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Theme::Colors::textTertiary().name()));
  layout->addWidget(note_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(localized(QStringLiteral("Session Drop Cancel")), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  rename_ = new QPushButton(localized(QStringLiteral("Session Rename")), this);
  rename_->setObjectName(QStringLiteral("sessions.renameButton"));
  rename_->setAutoDefault(false);
  connect(rename_, &QPushButton::clicked, this, &SessionRenameSheet::commit);
  row->addWidget(rename_);
  layout->addLayout(row);
  connect(name_, &QLineEdit::textChanged, this, &SessionRenameSheet::showRenamable);
  // Return obeys the button: a blank name commits nothing.
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    if (rename_->isEnabled()) commit();
  });
  showRenamable();
  FieldSelection::selectWhole(*name_);
  name_->setFocus();
}

void SessionRenameSheet::showRenamable() {
  rename_->setEnabled(!renaming_ && !name_->text().trimmed().isEmpty());
}

void SessionRenameSheet::commit() {
  if (renaming_ || !store_ || name_->text().trimmed().isEmpty()) return;
  renaming_ = true;
  showRenamable();
  QPointer<SessionRenameSheet> self(this);
  store_->rename(card_, name_->text(), [self](bool renamed) {
    if (self) self->finish(renamed);
  });
}

void SessionRenameSheet::finish(bool renamed) {
  renaming_ = false;
  showRenamable();
  if (!isVisible()) return;
  Toaster::shared().show(localized(renamed ? QStringLiteral("Session Renamed") : QStringLiteral("Session Nicknamed")),
                         Toaster::Style::success);
  accept();
}
