// The dictation locale's language, as the recogniser, the spoken replies and the closed commands
// read it.
#pragma once

#include <QLocale>
#include <QString>

namespace SpeechLocale {

// The locale named by `code` ("en-US", "pt_BR"), or the user's current locale when it is empty.
QLocale fromCode(const QString& code);
// The locale's language code ("en", "pt"); "pt" when the locale has none (the C locale).
QString spokenCode(const QLocale& locale);
// Whether the packaged recognition model serves the locale: every English locale does.
bool recognizable(const QLocale& locale);

}  // namespace SpeechLocale
