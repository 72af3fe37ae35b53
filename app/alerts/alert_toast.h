// The toasts of the alert channels' settings (tests, links, permission answers): vault secrets
// masked before the text is queued, the toaster's default time unless one is given, no tap
// action. Main thread only.
#pragma once

#include <QString>
#include <optional>

#include "kit/toaster.h"
#include "vault/env_redactor.h"

namespace AlertToast {

inline void show(const QString& text, Toaster::Style style, std::optional<double> seconds = std::nullopt) {
  Toaster::shared().show(EnvRedactor::redact(text), style, seconds);
}
inline void success(const QString& text) { show(text, Toaster::Style::success); }
inline void error(const QString& text) { show(text, Toaster::Style::error); }

}  // namespace AlertToast
