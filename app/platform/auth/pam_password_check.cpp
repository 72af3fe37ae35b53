#include "platform/auth/pam_password_check.h"

#include "kit/background_call.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The conversation answers the echo-off prompt from the password buffer; other prompts get no
// answer, and messages are ignored.
int answerPassword(int count, const struct pam_message** messages, struct pam_response** responses, void* data) {
  const QByteArray* password = static_cast<const QByteArray*>(data);
  auto* replies = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    if (messages[i]->msg_style != PAM_PROMPT_ECHO_OFF) continue;
    replies[i].resp = strndup(password->constData(), size_t(password->size()));
    if (!replies[i].resp) {
      for (int j = 0; j < i; ++j) std::free(replies[j].resp);
      std::free(replies);
      return PAM_BUF_ERR;
    }
  }
  *responses = replies;
  return PAM_SUCCESS;
}

void wipe(QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  explicit_bzero(bytes.data(), size_t(bytes.size()));
  bytes.clear();
}

int startTransaction(const QString& service, const std::optional<QString>& folder, const QByteArray& user,
                     const pam_conv* conversation, pam_handle_t** handle) {
  const QByteArray name = service.toUtf8();
  if (folder) {
    const QByteArray path = folder->toLocal8Bit();
    return pam_start_confdir(name.constData(), user.constData(), conversation, path.constData(), handle);
  }
  return pam_start(name.constData(), user.constData(), conversation, handle);
}

}  // namespace

PamPasswordCheck::PamPasswordCheck(QString service, std::optional<QString> configFolder)
    : service_(std::move(service)), configFolder_(std::move(configFolder)) {}

QString PamPasswordCheck::loginName() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

std::optional<QString> PamPasswordCheck::startError(const QString& user) const {
  const pam_conv conversation{nullptr, nullptr};
  pam_handle_t* handle = nullptr;
  const int status = startTransaction(service_, configFolder_, user.toLocal8Bit(), &conversation, &handle);
  if (status != PAM_SUCCESS) {
    const QString text = QString::fromLocal8Bit(pam_strerror(handle, status));
    if (handle) pam_end(handle, status);
    return text;
  }
  pam_end(handle, PAM_SUCCESS);
  return std::nullopt;
}

PamPasswordCheck::Outcome PamPasswordCheck::checkNow(const QString& user, QByteArray password) const {
  const pam_conv conversation{answerPassword, &password};
  pam_handle_t* handle = nullptr;
  int status = startTransaction(service_, configFolder_, user.toLocal8Bit(), &conversation, &handle);
  if (status == PAM_SUCCESS) status = pam_authenticate(handle, 0);
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, 0);
  Outcome outcome{status == PAM_SUCCESS, status == PAM_SUCCESS ? QString() : QString::fromLocal8Bit(pam_strerror(handle, status))};
  if (handle) pam_end(handle, status);
  wipe(password);
  return outcome;
}

void PamPasswordCheck::check(const QString& user, const QString& password, QObject* context,
                             std::function<void(const Outcome&)> done) const {
  BackgroundCall::run<Outcome>(
      context, [self = *this, user, secret = password.toUtf8()]() mutable { return self.checkNow(user, std::move(secret)); },
      [done = std::move(done)](Outcome outcome) { done(outcome); });
}
