// The toasts the card's controls show: one style per outcome, no duration of their own, no tap
// action, vault secrets masked. Main thread only.
#pragma once

#include <QString>

#include "kit/toaster.h"
#include "vault/env_redactor.h"

namespace CardControlToast {

inline void show(const QString& text, Toaster::Style style) { Toaster::shared().show(EnvRedactor::redact(text), style); }
inline void info(const QString& text) { show(text, Toaster::Style::info); }
inline void success(const QString& text) { show(text, Toaster::Style::success); }
inline void error(const QString& text) { show(text, Toaster::Style::error); }

}  // namespace CardControlToast
