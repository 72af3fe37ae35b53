#include "card/view/resume_conflict_alert.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"

namespace ResumeConflictAlert {
namespace {

QString sessionDisplayName(const LiveSession& session) {
  if (session.name && !session.name->isEmpty()) return *session.name;
  return QFileInfo(session.cwd).fileName();
}

}  // namespace

std::unique_ptr<ConfirmationSheet> makeAlert(const LiveSession& session) {
  auto alert = std::make_unique<ConfirmationSheet>();
  // Asked from whichever window resumes the session, or none: it holds the whole app.
  alert->setWindowModality(Qt::ApplicationModal);
  alert->setText(localized(QStringLiteral("Resume Live Title")));
  alert->setInformativeText(localizedFormat(QStringLiteral("Resume Live Text"),
                                            {sessionDisplayName(session), QString::number(session.pid)}));
  QPushButton* fork = alert->addButton(localized(QStringLiteral("Resume Fork Button")), ConfirmationSheet::Role::accept);
  QPushButton* takeOver =
      alert->addButton(localized(QStringLiteral("Resume Takeover Button")), ConfirmationSheet::Role::destructive);
  QPushButton* cancel = alert->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  fork->setObjectName(QStringLiteral("fork"));
  takeOver->setObjectName(QStringLiteral("takeOver"));
  cancel->setObjectName(QStringLiteral("cancel"));
  alert->setDefaultButton(fork);
  alert->setEscapeButton(cancel);
  return alert;
}

ResumeConflict::Decision decisionOf(const ConfirmationSheet& alert) {
  const QAbstractButton* clicked = alert.clickedButton();
  const QString name = clicked ? clicked->objectName() : QString();
  if (name == QLatin1String("fork")) return ResumeConflict::Decision::fork;
  if (name == QLatin1String("takeOver")) return ResumeConflict::Decision::takeOver;
  return ResumeConflict::Decision::cancel;
}

ResumeConflict::Decision ask(const LiveSession& session) {
  auto alert = makeAlert(session);
  if (QWidget* window = QApplication::activeWindow()) window->raise();
  alert->raise();
  alert->activateWindow();
  alert->exec();
  return decisionOf(*alert);
}

void install() { ResumeConflict::setAsk(&ask); }

}  // namespace ResumeConflictAlert
