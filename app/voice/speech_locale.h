// The dictation locale's language, as the recogniser, the spoken replies and the closed commands
// read it.
#pragma once

#include <QLocale>
#include <QString>

namespace SpeechLocale {

// The locale named by `code` ("en-US", "pt_BR"), or the user's current locale `system` when it is
// empty. The C and POSIX locales name no language (a bare system, a container, a service): they
// speak English, and are taken as en_US so that the packaged English model serves them.
QLocale fromCode(const QString& code, const QLocale& system = QLocale::system());
// The locale's language code ("en", "pt"); "pt" when the locale has none.
QString spokenCode(const QLocale& locale);
// Whether the packaged recognition model serves the locale: every English locale does.
bool recognizable(const QLocale& locale);

}  // namespace SpeechLocale
