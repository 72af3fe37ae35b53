#include "scm/commit_message/commit_message_ai_settings.h"

#include <QSettings>

#include "kit/paths.h"
#include "kit/settings_values.h"

namespace CommitMessageAISettings {
namespace {

std::optional<QString> storedText(const QSettings& settings, const QString& key) {
  if (!settings.contains(key)) return std::nullopt;
  const QVariant value = settings.value(key);
  if (!value.canConvert<QString>() || value.typeId() == QMetaType::QStringList) return std::nullopt;
  return value.toString();
}

QString layered(const std::optional<QString>& mainRoot, const QString& suffix, const QString& globalKey,
                const QString& fallback) {
  const QSettings settings;
  if (mainRoot)
    if (auto own = storedText(settings, repositoryKey(*mainRoot, suffix))) return *own;
  return storedText(settings, globalKey).value_or(fallback);
}

CommitMessageAIProvider judged(const std::optional<QString>& raw) {
  const auto provider = raw ? CommitMessageAIProviders::fromRawValue(*raw) : std::nullopt;
  return provider && CommitMessageAIProviders::isSelectable(*provider) ? *provider
                                                                       : CommitMessageAIProviders::defaultProvider();
}

}  // namespace

QString repositoryKey(const QString& mainRoot, const QString& suffix) {
  return QStringLiteral("commitMessageAI.repo.") + SettingsValues::encodeKeyPart(Paths::canonical(mainRoot)) +
         QLatin1Char('.') + suffix;
}

QString templateText(const std::optional<QString>& mainRoot) {
  return layered(mainRoot, QStringLiteral("template"), kGlobalTemplateKey, kDefaultTemplate);
}

QString cliArgs(const std::optional<QString>& mainRoot) {
  return layered(mainRoot, QStringLiteral("cliArgs"), kGlobalCliArgsKey, QString());
}

CommitMessageAIProvider provider(const std::optional<QString>& mainRoot) {
  const QSettings settings;
  if (mainRoot)
    if (auto own = storedText(settings, repositoryKey(*mainRoot, QStringLiteral("provider")))) return judged(own);
  return judged(storedText(settings, kGlobalProviderKey));
}

void save(CommitMessageAISaveScope scope, const QString& mainRoot, const QString& templateText, const QString& cliArgs,
          CommitMessageAIProvider provider) {
  QSettings settings;
  const QString providerWord = CommitMessageAIProviders::rawValue(provider);
  if (scope == CommitMessageAISaveScope::global) {
    settings.setValue(kGlobalTemplateKey, templateText);
    settings.setValue(kGlobalCliArgsKey, cliArgs);
    settings.setValue(kGlobalProviderKey, providerWord);
    return;
  }
  settings.setValue(repositoryKey(mainRoot, QStringLiteral("template")), templateText);
  settings.setValue(repositoryKey(mainRoot, QStringLiteral("cliArgs")), cliArgs);
  settings.setValue(repositoryKey(mainRoot, QStringLiteral("provider")), providerWord);
}

}  // namespace CommitMessageAISettings
