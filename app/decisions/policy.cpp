#include "decisions/policy.h"

#include <QRegularExpression>
#include <QSettings>

#include "decisions/tool_summary.h"
#include "kit/settings_values.h"
#include "kit/text/text_lines.h"

namespace {

const QString kEnabledKey = QStringLiteral("policy.enabled");
const QString kPatternsKey = QStringLiteral("policy.patterns");

bool readEnabled(const QSettings& settings) {
  return SettingsValues::readBool(settings, kEnabledKey, true);
}

// The INI backend gives a one-entry list back as a plain text and an empty list as an invalid
// value under a present key; both are still the user's list.
QStringList readPatterns(const QSettings& settings) {
  if (!settings.contains(kPatternsKey)) return Policy::defaultPatterns();
  const QVariant value = settings.value(kPatternsKey);
  if (!value.isValid()) return {};
  if (value.typeId() == QMetaType::QStringList) return value.toStringList();
  if (value.typeId() == QMetaType::QString) return {value.toString()};
  return Policy::defaultPatterns();
}

std::optional<QString> firstMatchingPattern(bool enabled, const QStringList& patterns, const QString& command) {
  if (!enabled || command.isEmpty()) return std::nullopt;
  for (const QString& pattern : patterns) {
    const QRegularExpression expression = Policy::compile(pattern);
    if (!expression.isValid()) continue;
    if (expression.match(command).hasMatch()) return pattern;
  }
  return std::nullopt;
}

}  // namespace

QRegularExpression Policy::compile(const QString& pattern) {
  return QRegularExpression(pattern,
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

const QStringList& Policy::defaultPatterns() {
  static const QStringList patterns{
      QStringLiteral(R"(rm\s+-rf?\b)"),
      QStringLiteral(R"(git\s+push\b.*--force)"),
      QStringLiteral(R"(\bsudo\b)"),
      QStringLiteral(R"(curl\b.*\|\s*(sh|bash|zsh))"),
      QStringLiteral(R"(wget\b.*\|\s*(sh|bash|zsh))"),
      QStringLiteral(R"(chmod\s+-R?\s*777)"),
      QStringLiteral(R"(\.env(\.|\b))"),
      QStringLiteral(R"((id_rsa|id_ed25519|\.pem|credentials))"),
      QStringLiteral(R"(\benv\b(?!\s+[A-Za-z_][A-Za-z0-9_]*=))"),
      QStringLiteral(R"(\bprintenv\b)"),
      QStringLiteral(R"(\bexport\s+-p\b)"),
      QStringLiteral(R"(>\s*/dev/(sd|disk))"),
      QStringLiteral(R"(\bmkfs\b)"),
      QStringLiteral(R"(\bdd\b.*of=)"),
  };
  return patterns;
}

Policy::Policy(QObject* parent) : QObject(parent) {
  const QSettings settings;
  enabled_ = readEnabled(settings);
  patterns_ = readPatterns(settings);
}

void Policy::setEnabled(bool enabled) {
  QSettings().setValue(kEnabledKey, enabled);
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Q_EMIT enabledChanged(enabled_);
}

void Policy::setPatterns(const QStringList& patterns) {
  QSettings().setValue(kPatternsKey, patterns);
  if (patterns == patterns_) return;
  patterns_ = patterns;
  Q_EMIT patternsChanged(patterns_);
}

std::optional<QString> Policy::blockedPattern(const QString& command) const {
  return firstMatchingPattern(enabled_, patterns_, command);
}

std::optional<QString> Policy::blockedPatternFromDefaults(const QString& command) {
  const QSettings settings;
  return firstMatchingPattern(readEnabled(settings), readPatterns(settings), command);
}

void Policy::addPattern(const QString& pattern) {
  const QString trimmed = TextLines::trimSpacesAndTabs(pattern);
  if (trimmed.isEmpty() || patterns_.contains(trimmed)) return;
  setPatterns(patterns_ + QStringList{trimmed});
}

void Policy::remove(const QString& pattern) {
  QStringList list = patterns_;
  list.removeAll(pattern);
  setPatterns(list);
}
