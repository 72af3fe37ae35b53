#include "vault/env_vault_unlock.h"

#include <QPointer>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "platform/auth/device_owner_auth.h"

EnvVaultUnlock::EnvVaultUnlock(DeviceOwnerAuth& auth, Clock clock, QObject* parent)
    : QObject(parent), auth_(auth), clock_(std::move(clock)) {}

bool EnvVaultUnlock::isUnlocked() const { return unlockedUntil_ && *unlockedUntil_ > clock_(); }

void EnvVaultUnlock::unlock(std::function<void(bool)> done) {
  if (isUnlocked()) return done(true);
  if (authenticating_) return done(false);
  authenticating_ = true;
  const DeviceOwnerAuth::Availability availability = auth_.availability();
  if (!availability.canRun) {
    setLastError(availability.error.value_or(localized(QStringLiteral("Vault Unlock Unavailable"))));
    DebugLog::event(QStringLiteral("vault_unlock_unavailable"), {{QStringLiteral("erro"), availability.error.value_or(QStringLiteral("-"))}});
    authenticating_ = false;
    return done(false);
  }
  QPointer<EnvVaultUnlock> self(this);
  auth_.authenticate(localized(QStringLiteral("Vault Unlock Reason")),
                     [self, done = std::move(done)](bool success, const std::optional<QString>& error) {
                       if (!self) return done(false);
                       if (error) self->setLastError(*error);
                       if (success) {
                         self->lastError_.reset();
                         self->unlockedUntil_ = self->clock_().addSecs(windowSeconds);
                         Q_EMIT self->changed();
                       }
                       self->authenticating_ = false;
                       done(success);
                     });
}

void EnvVaultUnlock::setUnlockedUntil(const std::optional<QDateTime>& until) {
  unlockedUntil_ = until;
  Q_EMIT changed();
}

void EnvVaultUnlock::setLastError(const std::optional<QString>& error) {
  lastError_ = error;
  Q_EMIT changed();
}

void EnvVaultUnlock::lock() {
  unlockedUntil_.reset();
  lastError_.reset();
  Q_EMIT changed();
}
