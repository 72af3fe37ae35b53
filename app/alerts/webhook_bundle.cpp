#include "alerts/webhook_bundle.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "alerts/alert_channels.h"

QString WebhookText::trimmed(const QString& text) {
  const auto isTrimmed = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

namespace {

bool chatIdIsSet(const std::optional<QString>& chatId) { return chatId && !WebhookText::isBlank(*chatId); }

// A member that must be a string; none when it is missing or of another type.
std::optional<QString> requiredString(const QJsonObject& object, const QString& name) {
  const QJsonValue value = object.value(name);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

// An optional string member: absent or null is none; another type makes the whole text unreadable.
bool optionalString(const QJsonObject& object, const QString& name, std::optional<QString>& out) {
  const QJsonValue value = object.value(name);
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isString()) return false;
  out = value.toString();
  return true;
}

bool optionalStyle(const QJsonObject& object, std::optional<TeamsPayloadStyle>& out) {
  std::optional<QString> raw;
  if (!optionalString(object, QStringLiteral("teamsStyle"), raw)) return false;
  if (!raw) return true;
  out = AlertProviders::kStyleRaw.find(QStringView(*raw));
  return out.has_value();
}

std::optional<WebhookBundle> fromCurrentForm(const QJsonObject& object) {
  const auto ntfy = requiredString(object, QStringLiteral("ntfyURL"));
  const auto token = requiredString(object, QStringLiteral("telegramToken"));
  const auto teams = requiredString(object, QStringLiteral("teamsURL"));
  if (!ntfy || !token || !teams) return std::nullopt;
  WebhookBundle bundle{*ntfy, *token, std::nullopt, *teams, std::nullopt};
  if (!optionalString(object, QStringLiteral("telegramChatId"), bundle.telegramChatId)) return std::nullopt;
  if (!optionalStyle(object, bundle.teamsStyle)) return std::nullopt;
  return bundle;
}

// The older form: one target {"provider", "url", "chatId", "teamsStyle"}.
std::optional<WebhookBundle> fromLegacyForm(const QJsonObject& object) {
  const auto providerRaw = requiredString(object, QStringLiteral("provider"));
  const auto url = requiredString(object, QStringLiteral("url"));
  if (!providerRaw || !url) return std::nullopt;
  const auto provider = AlertProviders::kRaw.find(QStringView(*providerRaw));
  if (!provider) return std::nullopt;
  std::optional<QString> chatId;
  std::optional<TeamsPayloadStyle> style;
  if (!optionalString(object, QStringLiteral("chatId"), chatId) || !optionalStyle(object, style)) return std::nullopt;
  WebhookBundle bundle;
  switch (*provider) {
    case AlertProvider::ntfy:
      bundle.ntfyURL = *url;
      break;
    case AlertProvider::telegram:
      bundle.telegramToken = AlertChannels::extractTelegramToken(*url).value_or(*url);
      bundle.telegramChatId = chatId;
      break;
    case AlertProvider::teams:
      bundle.teamsURL = *url;
      bundle.teamsStyle = style;
      break;
  }
  return bundle;
}

}  // namespace

AlertChannelAvailability WebhookBundle::availability() const {
  AlertChannelAvailability available;
  available.ntfy = !WebhookText::isBlank(ntfyURL);
  available.telegram = AlertChannels::telegramSendURL(telegramToken).has_value() && chatIdIsSet(telegramChatId);
  available.teams = !WebhookText::isBlank(teamsURL);
  return available;
}

std::optional<WebhookConfig> WebhookBundle::target(AlertProvider provider) const {
  switch (provider) {
    case AlertProvider::ntfy:
      if (WebhookText::isBlank(ntfyURL)) return std::nullopt;
      return WebhookConfig{AlertProvider::ntfy, WebhookText::trimmed(ntfyURL), std::nullopt, std::nullopt};
    case AlertProvider::telegram: {
      if (!chatIdIsSet(telegramChatId)) return std::nullopt;
      const auto address = AlertChannels::telegramSendURL(telegramToken);
      if (!address) return std::nullopt;
      return WebhookConfig{AlertProvider::telegram, *address, WebhookText::trimmed(*telegramChatId), std::nullopt};
    }
    case AlertProvider::teams:
      if (WebhookText::isBlank(teamsURL)) return std::nullopt;
      return WebhookConfig{AlertProvider::teams, WebhookText::trimmed(teamsURL), std::nullopt, teamsStyle};
  }
  return std::nullopt;
}

QList<WebhookConfig> WebhookBundle::configs(const MegaphoneChannels& channels) const {
  QList<WebhookConfig> targets;
  const auto add = [&](bool chosen, AlertProvider provider) {
    if (!chosen) return;
    if (auto config = target(provider)) targets.append(*config);
  };
  add(channels.ntfy, AlertProvider::ntfy);
  add(channels.telegram, AlertProvider::telegram);
  add(channels.teams, AlertProvider::teams);
  return targets;
}

QByteArray WebhookBundle::plaintext() const {
  QJsonObject object{{QStringLiteral("ntfyURL"), ntfyURL},
                     {QStringLiteral("telegramToken"), telegramToken},
                     {QStringLiteral("teamsURL"), teamsURL}};
  if (telegramChatId) object.insert(QStringLiteral("telegramChatId"), *telegramChatId);
  if (teamsStyle) object.insert(QStringLiteral("teamsStyle"), AlertProviders::kStyleRaw.rawString(*teamsStyle));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<WebhookBundle> WebhookBundle::fromPlaintext(const QByteArray& plaintext) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(plaintext, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  if (object.contains(QStringLiteral("provider"))) return fromLegacyForm(object);
  return fromCurrentForm(object);
}
