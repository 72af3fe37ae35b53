#include "vault/view/launch_names_question.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/control_log.h"

namespace LaunchNamesQuestion {

ConfirmationSheet* ask(QWidget* parent, const QStringList& names) {
  auto* question = ConfirmationSheet::question(
      parent, localized(QStringLiteral("Vault Import Launch Confirm Title")),
      localizedFormat(QStringLiteral("Vault Import Launch Confirm Body"), {OutsideText::oneLine(names.join(QStringLiteral(", ")))}));
  question->setObjectName(QStringLiteral("launchNamesQuestion"));
  QPushButton* cancel = question->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  QPushButton* confirm =
      question->addButton(localized(QStringLiteral("Vault Import Launch Confirm")), ConfirmationSheet::Role::destructive);
  question->setDefaultButton(cancel);
  question->open();
  ControlLog::whenLaidOut(question, QStringLiteral("launch_names_question_shown"),
                          {{QStringLiteral("cancel"), cancel}, {QStringLiteral("confirm"), confirm}},
                          {{QStringLiteral("names"), names.join(u',')}});
  return question;
}

}  // namespace LaunchNamesQuestion
