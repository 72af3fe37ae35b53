// The interface languages, in picker and loading order.
#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <optional>

enum class UILanguage { portuguese, english };

namespace UILanguages {

inline constexpr std::array<UILanguage, 2> allCases{UILanguage::portuguese, UILanguage::english};

// "pt" or "en": the raw value, also the picker id.
QString code(UILanguage language);
// Each language is always shown by its own name, never translated.
QString displayName(UILanguage language);
// Accepts exactly "pt" and "en".
std::optional<UILanguage> fromCode(const QString& text);
// The user's locale with its language replaced. Qt only knows CLDR's language/region pairs, so
// an unknown pair (Portuguese in the United States) yields the language's default region; the
// region-dependent facts are taken from the user's locale through `calendar`.
QLocale locale(UILanguage language, const QLocale& userLocale = QLocale::system());

// Weekday and month names in the interface language, first weekday of the user's locale.
struct Calendar {
  QLocale names;
  Qt::DayOfWeek firstDayOfWeek;
};
Calendar calendar(UILanguage language, const QLocale& userLocale = QLocale::system());

}  // namespace UILanguages
