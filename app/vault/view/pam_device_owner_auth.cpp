#include "vault/view/pam_device_owner_auth.h"

#include <QGuiApplication>
#include <QScreen>

#include "kit/localization_manager.h"
#include "kit/widgets/password_dialog.h"

PamDeviceOwnerAuth::PamDeviceOwnerAuth(PamPasswordCheck check) : check_(std::move(check)) {}

DeviceOwnerAuth::Availability PamDeviceOwnerAuth::availability() {
  if (!QGuiApplication::primaryScreen()) return {false, localized(QStringLiteral("Password Dialog No Screen"))};
  if (const auto error = check_.startError(PamPasswordCheck::loginName())) return {false, *error};
  return {true, std::nullopt};
}

void PamDeviceOwnerAuth::authenticate(const QString& reason, Completion done) {
  const QString user = PamPasswordCheck::loginName();
  auto* dialog = new PasswordDialog(reason, user, parent_.data());
  const PamPasswordCheck check = check_;
  // The dialog is the check's context: a result arriving after it closed is dropped.
  auto checker = [check, user, dialog](const QString& password, std::function<void(bool, const QString&)> reply) {
    check.check(user, password, dialog, [reply](const PamPasswordCheck::Outcome& outcome) { reply(outcome.success, outcome.error); });
  };
  dialog->setChecker(std::move(checker));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOnDone([done = std::move(done)](bool success, const std::optional<QString>& error) { done(success, error); });
  dialog->open();
}
