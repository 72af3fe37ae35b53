#include "vault/view/launch_names_question.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/control_log.h"

namespace LaunchNamesQuestion {
namespace {

// The localisation keys of one question and the event that places its buttons.
struct Wording {
  const char* title;
  const char* body;
  const char* confirm;
  const char* event;
};

ConfirmationSheet* askWith(QWidget* parent, const QStringList& names, const Wording& wording) {
  const QString listed = OutsideText::oneLine(names.join(QStringLiteral(", ")));
  auto* question = ConfirmationSheet::question(parent, localized(QString::fromLatin1(wording.title)),
                                               localizedFormat(QString::fromLatin1(wording.body), {listed}));
  question->setObjectName(QStringLiteral("launchNamesQuestion"));
  QPushButton* cancel = question->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  QPushButton* confirm =
      question->addButton(localized(QString::fromLatin1(wording.confirm)), ConfirmationSheet::Role::destructive);
  question->setDefaultButton(cancel);
  question->open();
  ControlLog::whenLaidOut(question, QString::fromLatin1(wording.event),
                          {{QStringLiteral("cancel"), cancel}, {QStringLiteral("confirm"), confirm}},
                          {{QStringLiteral("names"), names.join(u',')}});
  return question;
}

}  // namespace

ConfirmationSheet* ask(QWidget* parent, const QStringList& names) {
  return askWith(parent, names,
                 {"Vault Import Launch Confirm Title", "Vault Import Launch Confirm Body", "Vault Import Launch Confirm",
                  "launch_names_question_shown"});
}

ConfirmationSheet* askToAllow(QWidget* parent, const QStringList& names) {
  return askWith(parent, names,
                 {"Vault Held Confirm Title", "Vault Held Confirm Body", "Vault Held Confirm", "held_names_question_shown"});
}

}  // namespace LaunchNamesQuestion
