#include "teams/view/teams_rename_field.h"

#include <QKeyEvent>

#include "kit/display_fonts.h"
#include "kit/widgets/keyboard/field_selection.h"

TeamsRenameField::TeamsRenameField(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("teamsRenameField"));
  hide();
  connect(this, &QLineEdit::returnPressed, this, &TeamsRenameField::commit);
}

void TeamsRenameField::start(const Target& target, const QString& name, int pointSize) {
  target_ = target;
  setFont(DisplayFonts::system(pointSize));
  setText(name);
  show();
  setFocus();
  FieldSelection::selectWhole(*this);
  Q_EMIT editingChanged();
}

void TeamsRenameField::cancel() {
  target_.reset();
  hide();
  Q_EMIT editingChanged();
}

void TeamsRenameField::commit() {
  if (!target_) return cancel();
  const Target done = *target_;
  const QString typed = text();
  cancel();
  Q_EMIT committed(done, typed);
}

void TeamsRenameField::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return QLineEdit::keyPressEvent(event);
  cancel();
  event->accept();
}
