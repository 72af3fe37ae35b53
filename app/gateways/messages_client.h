// The app's one client of the agent vendor's Messages API: one question to one model, answered
// with the reply text or a failure text ready to show. It authenticates with the agent CLI's own
// token (read after consent, at the moment of the call) and never throws.
//
// The API's base URL is the setting "messagesApi.baseURL" (default the vendor's); it must be https,
// or plain http to a loopback address, so the token never travels in the clear.
#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace MessagesClient {

class Outcome {
 public:
  static Outcome success(QString text) { return Outcome(true, std::move(text)); }
  static Outcome failure(QString text) { return Outcome(false, std::move(text)); }

  bool isSuccess() const { return ok_; }
  // The reply text on success; on failure a text for the user (already localised).
  const QString& text() const { return text_; }
  bool operator==(const Outcome&) const = default;

 private:
  Outcome(bool ok, QString text) : ok_(ok), text_(std::move(text)) {}
  bool ok_;
  QString text_;
};

using Completion = std::function<void(const Outcome&)>;

inline const QString baseURLKey = QStringLiteral("messagesApi.baseURL");
inline const QString defaultBaseURL = QStringLiteral("https://api.anthropic.com");
inline constexpr std::chrono::milliseconds sendTimeout{60000};
inline constexpr std::chrono::milliseconds probeTimeout{20000};
// The model the advisors ask: a model id; unset or unknown means claude-haiku-4-5.
inline const QString advisorModelKey = QStringLiteral("usageAdvisorApiModel");

// The setting "messagesApi.baseURL" (default defaultBaseURL), trimmed, trailing "/" dropped.
QString baseURL();
// The base URL followed by "/v1/messages"; invalid when the setting is not usable.
QUrl endpoint();

// Asks `model` one question. `imageBase64PNG` (a PNG already in Base64) suppresses `screenText`;
// `history` entries (objects with "role" and "content") are sent before the new user turn,
// unchanged. `done` runs once, on the thread of `context` (the main thread when null), and not at
// all when `context` is destroyed first. May be called from any thread.
void send(const QString& model, const QString& prompt, const std::optional<QString>& imageBase64PNG,
          const std::optional<QString>& screenText, const QJsonArray& history, QObject* context,
          Completion done, std::chrono::milliseconds timeout = sendTimeout);

// A minimal request ("ping", 16 tokens) that shows whether the model answers for this user.
void probe(const QString& model, QObject* context, Completion done,
           std::chrono::milliseconds timeout = probeTimeout);

// The model the advisors ask: the id stored under advisorModelKey when it names a known model,
// else "claude-haiku-4-5".
QString advisorModel();

// One advisor request: `instructions`, then the dataset in a fenced JSON block, sent to the
// advisor model through `send` (no image, no screen text, no history). Records the debug event
// "<label> advisor response" with the elapsed time and the result, and hands the outcome of `send`
// to `done` unchanged, on the thread of `context` (not at all once `context` is gone).
void advise(const QString& dataset, const QString& instructions, const QString& label, QObject* context,
            Completion done);
// The prompt `advise` sends.
QString advicePrompt(const QString& dataset, const QString& instructions);

}  // namespace MessagesClient
