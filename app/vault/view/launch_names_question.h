// The question before an import brings names that change how programs start: it names them, and
// Cancel is its default, so Return, like Escape, imports nothing. Opened over `parent`, deleted
// once answered; the caller imports on `accepted`. Where its buttons are goes to the debug log
// ("launch_names_question_shown"). Main thread.
#pragma once

#include <QStringList>

class ConfirmationSheet;
class QWidget;

namespace LaunchNamesQuestion {

ConfirmationSheet* ask(QWidget* parent, const QStringList& names);

}  // namespace LaunchNamesQuestion
