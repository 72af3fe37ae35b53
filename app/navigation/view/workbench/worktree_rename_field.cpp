#include "navigation/view/workbench/worktree_rename_field.h"

#include <QKeyEvent>

#include "kit/display_fonts.h"

WorktreeRenameField::WorktreeRenameField(const QString& draft, QWidget* parent) : QLineEdit(draft, parent) {
  setObjectName(QStringLiteral("worktreeRenameField"));
  setFont(DisplayFonts::system(11));
  setFrame(true);
  setPlaceholderText(QString());
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onEdit) onEdit(text);
  });
}

void WorktreeRenameField::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (onConfirm) onConfirm();
      return;
    case Qt::Key_Escape:
      event->accept();
      if (onCancel) onCancel();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}
