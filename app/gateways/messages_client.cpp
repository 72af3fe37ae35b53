#include "gateways/messages_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QThread>

#include "gateways/claude_credentials.h"
#include "gateways/claude_model.h"
#include "kit/debug_log.h"
#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/network/bounded_request.h"
#include "kit/network/network_access.h"
#include "usage/usage_advisor_instructions.h"

namespace MessagesClient {
namespace {

// Fixed texts shown as they stand in either interface language.
const QString kNetworkError = QStringLiteral("Erro de rede -- tente de novo");
const QString kEmptyReply = QStringLiteral("Resposta vazia do Claude");
const QString kBuildFailed = QStringLiteral("Falha ao montar o pedido");

const QString kInstructions = QStringLiteral(
    "You answer questions about a region of the user's screen, captured by gesture -- either as OCR "
    "text or as an image. Be CONCISE and direct: get to the point, no preambles (\"Sure!\", \"Of "
    "course...\"), no restating the question, no padding. Use markdown where it helps (lists, code "
    "blocks, bold). Only give long, detailed answers when the user explicitly asks for more detail, a "
    "deeper explanation, or a step-by-step.\n\nWrite your entire answer in ");

constexpr int kSendMaxTokens = 4096;
constexpr int kProbeMaxTokens = 16;
constexpr qsizetype kApiMessageChars = 80;
// An answer of kSendMaxTokens tokens is a few tens of kilobytes; a body past this is not a reply
// to show, and reading it whole would only hold memory.
constexpr qint64 kMaxReplyBytes = 1024 * 1024;

// ---- delivering the outcome ----

// Runs `done` later on the context's thread, or not at all once the context is gone.
class Delivery {
 public:
  Delivery(QObject* context, Completion done)
      : context_(context), hasContext_(context != nullptr), done_(std::move(done)) {}

  void operator()(const Outcome& outcome) const {
    QObject* target = hasContext_ ? context_.data() : QCoreApplication::instance();
    if (!target || !done_) return;
    QMetaObject::invokeMethod(
        target,
        [done = done_, outcome, guard = context_, hasContext = hasContext_] {
          if (hasContext && !guard) return;
          done(outcome);
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<QObject> context_;
  bool hasContext_;
  Completion done_;
};

void onMainThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) work();
  else QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// ---- request bodies ----

QJsonObject textBlock(const QString& text) {
  return {{QLatin1String("type"), QLatin1String("text")}, {QLatin1String("text"), text}};
}

QString systemText() {
  const bool english = LocalizationManager::shared().currentLanguage() == UILanguage::english;
  return kInstructions + (english ? QStringLiteral("English") : QStringLiteral("Brazilian Portuguese")) +
         QLatin1Char('.');
}

QJsonArray userBlocks(const QString& prompt, const std::optional<QString>& imageBase64PNG,
                      const std::optional<QString>& screenText) {
  QJsonArray blocks;
  if (imageBase64PNG) {
    blocks.append(QJsonObject{{QLatin1String("type"), QLatin1String("image")},
                              {QLatin1String("source"),
                               QJsonObject{{QLatin1String("type"), QLatin1String("base64")},
                                           {QLatin1String("media_type"), QLatin1String("image/png")},
                                           {QLatin1String("data"), *imageBase64PNG}}}});
  } else if (screenText && !screenText->trimmed().isEmpty()) {
    blocks.append(textBlock(QStringLiteral("Texto capturado da tela:\n") + screenText->trimmed()));
  }
  blocks.append(textBlock(prompt));
  return blocks;
}

QJsonObject userEntry(const QJsonArray& content) {
  return {{QLatin1String("role"), QLatin1String("user")}, {QLatin1String("content"), content}};
}

// ---- reading the reply ----

// The texts of the "text" blocks of a 200 answer, joined by line breaks; nothing when there is
// no text at all.
std::optional<QString> parseText(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) return std::nullopt;
  const QJsonValue content = document.object().value(QLatin1String("content"));
  if (!content.isArray()) return std::nullopt;
  QStringList texts;
  bool anyText = false;
  for (const QJsonValue& block : content.toArray()) {
    const QJsonObject object = block.toObject();
    if (object.value(QLatin1String("type")).toString() != QLatin1String("text")) continue;
    const QJsonValue text = object.value(QLatin1String("text"));
    if (!text.isString()) continue;
    texts.append(text.toString());
    anyText = anyText || !texts.last().isEmpty();
  }
  if (!anyText) return std::nullopt;
  return texts.join(QLatin1Char('\n'));
}

std::optional<QString> apiMessage(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  const QJsonValue error = document.object().value(QLatin1String("error"));
  const QJsonValue message = error.toObject().value(QLatin1String("message"));
  if (!document.isObject() || !error.isObject() || !message.isString()) return std::nullopt;
  return message.toString();
}

// The first `count` user-perceived characters, so that an emoji or a letter with its marks is
// never cut in half.
QString firstCharacters(const QString& text, qsizetype count) { return text.left(Graphemes::prefixEnd(text, count)); }

// The table's text is a printf-style format with one integer: its first integer conversion takes
// the number and "%%" is a percent sign. Done by hand so a table text can never make printf read
// arguments that are not there.
QString formatWithInteger(const QString& format, int number) {
  static const QStringList conversions{QStringLiteral("%lld"), QStringLiteral("%lli"), QStringLiteral("%ld"),
                                       QStringLiteral("%li"),  QStringLiteral("%d"),   QStringLiteral("%i"),
                                       QStringLiteral("%u"),   QStringLiteral("%@")};
  QString out;
  bool used = false;
  for (qsizetype i = 0; i < format.size();) {
    if (format.at(i) != QLatin1Char('%')) {
      out += format.at(i++);
      continue;
    }
    if (format.mid(i, 2) == QLatin1String("%%")) {
      out += QLatin1Char('%');
      i += 2;
      continue;
    }
    const auto conversion = std::find_if(conversions.begin(), conversions.end(),
                                         [&](const QString& c) { return format.mid(i, c.size()) == c; });
    if (!used && conversion != conversions.end()) {
      out += QString::number(number);
      i += conversion->size();
      used = true;
      continue;
    }
    out += format.at(i++);
  }
  return out;
}

QString errorLabel(int status, const std::optional<QString>& message) {
  const auto text = [](const char* key) {
    const QString k = QString::fromLatin1(key);
    return LocalizationManager::shared().localizedString(k, k);
  };
  switch (status) {
    case 400: {
      const QString label = text("Invalid Request");
      if (!message || message->isEmpty()) return label;
      return label + QStringLiteral(": ") + firstCharacters(*message, kApiMessageChars);
    }
    case 401:
    case 403: return text("Session Expired");
    case 413: return text("Area Too Large");
    case 429: return text("Rate Limited");
    case 500: return text("Server Error");
    case 529: return text("Server Overloaded");
    default: return formatWithInteger(text("HTTP Error"), status);
  }
}

Outcome judge(const BoundedRequest::Answer& answer, const std::optional<QString>& probedModel) {
  if (!answer.responded)
    return Outcome::failure(answer.error == BoundedRequest::kTooLarge ? localized(QStringLiteral("Reply Too Large"))
                                                                       : kNetworkError);
  if (probedModel)
    DebugLog::event(QStringLiteral("messages_probe"),
                    {{QStringLiteral("model"), *probedModel}, {QStringLiteral("http"), QString::number(answer.status)}});
  if (answer.status == 200) {
    const auto text = parseText(answer.body);
    return text ? Outcome::success(*text) : Outcome::failure(kEmptyReply);
  }
  return Outcome::failure(errorLabel(answer.status, apiMessage(answer.body)));
}

// ---- one request ----

void post(const QJsonObject& body, std::chrono::milliseconds timeout, const std::optional<QString>& probedModel,
          const Delivery& deliver) {
  const ClaudeCredentials::TokenResult token = ClaudeCredentials::readToken();
  if (!token.hasToken()) {
    deliver(Outcome::failure(localized(QStringLiteral("No Claude Code Session Error"))));
    return;
  }
  const QUrl url = endpoint();
  const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
  if (!url.isValid() || payload.isEmpty()) {
    if (!url.isValid()) DebugLog::event(QStringLiteral("messages_endpoint_rejected"));
    deliver(Outcome::failure(kBuildFailed));
    return;
  }
  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.request.setRawHeader("Authorization", "Bearer " + token.value().toUtf8());
  call.request.setRawHeader("anthropic-beta", "oauth-2025-04-20");
  call.request.setRawHeader("anthropic-version", "2023-06-01");
  call.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  call.verb = BoundedRequest::Verb::post;
  call.body = payload;
  // A redirect would carry the bearer token to wherever it points: not followed.
  call.followsRedirects = false;
  call.limits = {timeout, kMaxReplyBytes};
  BoundedRequest::send(call, QCoreApplication::instance(), [deliver, probedModel](const BoundedRequest::Answer& answer) {
    deliver(judge(answer, probedModel));
  });
}

}  // namespace

QString baseURL() {
  const QSettings settings;
  QString base = settings.value(baseURLKey).toString().trimmed();
  if (base.isEmpty()) base = defaultBaseURL;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

QUrl endpoint() {
  const QUrl url(baseURL() + QStringLiteral("/v1/messages"), QUrl::StrictMode);
  return NetworkAccess::allowsSecrets(url) ? url : QUrl();
}

void send(const QString& model, const QString& prompt, const std::optional<QString>& imageBase64PNG,
          const std::optional<QString>& screenText, const QJsonArray& history, QObject* context,
          Completion done, std::chrono::milliseconds timeout) {
  Delivery deliver(context, std::move(done));
  onMainThread([=] {
    QJsonArray messages = history;
    messages.append(userEntry(userBlocks(prompt, imageBase64PNG, screenText)));
    const QJsonObject body{{QLatin1String("model"), model},
                           {QLatin1String("max_tokens"), kSendMaxTokens},
                           {QLatin1String("system"), systemText()},
                           {QLatin1String("messages"), messages}};
    post(body, timeout, std::nullopt, deliver);
  });
}

void probe(const QString& model, QObject* context, Completion done, std::chrono::milliseconds timeout) {
  Delivery deliver(context, std::move(done));
  onMainThread([=] {
    const QJsonObject body{{QLatin1String("model"), model},
                           {QLatin1String("max_tokens"), kProbeMaxTokens},
                           {QLatin1String("messages"), QJsonArray{userEntry(QJsonArray{textBlock(QStringLiteral("ping"))})}}};
    post(body, timeout, model, deliver);
  });
}

QString advisorModel() {
  const QString stored = QSettings().value(advisorModelKey).toString();
  return ClaudeModels::id(ClaudeModels::fromRawValue(stored).value_or(ClaudeModel::haiku45));
}

QString advicePrompt(const QString& dataset, const QString& instructions) {
  return instructions + QStringLiteral("\n\nMeus dados de uso:\n\n```json\n") + dataset + QStringLiteral("\n```");
}

void advise(const QString& dataset, const std::optional<QString>& instructions, const QString& label,
            QObject* context, Completion done) {
  Delivery deliver(context, std::move(done));
  onMainThread([=] {
    const QString model = advisorModel();
    const QString prompt = advicePrompt(dataset, instructions.value_or(UsageAdvisorInstructions::current()));
    QElapsedTimer clock;
    clock.start();
    // The outcome is logged and delivered whether or not the caller's context still exists, so
    // the send itself runs without one.
    send(model, prompt, std::nullopt, std::nullopt, {}, nullptr, [=](const Outcome& outcome) {
      DebugLog::Fields fields{{QStringLiteral("ms"), QString::number(clock.elapsed())},
                              {QStringLiteral("model"), model},
                              {QStringLiteral("prompt_chars"), QString::number(prompt.size())},
                              {QStringLiteral("via"), QStringLiteral("MessagesClient.send")}};
      if (outcome.isSuccess()) {
        fields.append({QStringLiteral("result"), QStringLiteral("ok")});
        fields.append({QStringLiteral("reply_chars"), QString::number(outcome.text().size())});
      } else {
        fields.append({QStringLiteral("result"), QStringLiteral("fail")});
        fields.append({QStringLiteral("error"), outcome.text()});
      }
      DebugLog::event(label + QStringLiteral(" advisor response"), fields);
      deliver(outcome);
    });
  });
}

}  // namespace MessagesClient
