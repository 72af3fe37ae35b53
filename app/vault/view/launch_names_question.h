// The questions before marked names go anywhere: before an import brings names that change how
// programs start, and before names held back since they came by vault sync reach cards. Each
// names them, and Cancel is its default, so Return, like Escape, changes nothing. Opened over
// `parent`, deleted once answered; the caller acts on `accepted`. Where its buttons are goes to
// the debug log ("launch_names_question_shown", "held_names_question_shown"). Main thread.
#pragma once

#include <QStringList>

class ConfirmationSheet;
class QWidget;

namespace LaunchNamesQuestion {

// Before an import: "Import Anyway" confirms.
ConfirmationSheet* ask(QWidget* parent, const QStringList& names);
// Before held names reach cards: "Allow" confirms.
ConfirmationSheet* askToAllow(QWidget* parent, const QStringList& names);

}  // namespace LaunchNamesQuestion
