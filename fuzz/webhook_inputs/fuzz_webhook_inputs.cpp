// The webhook channels' outside inputs: a getUpdates answer, the sealed settings' plaintext and a
// target URL typed by the user.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "alerts/alert_channels.h"
#include "alerts/webhook_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  // A chat is never empty, and one that sent the code is also a chat of the answer.
  const auto chat = AlertChannels::parseTelegramChatId(bytes);
  if (chat && chat->isEmpty()) std::abort();
  if (AlertChannels::parseTelegramChatId(bytes, QStringLiteral("K7PQ2MZX")) && !chat) std::abort();

  // Settings read back re-encode to an equal bundle.
  if (const auto bundle = WebhookBundle::fromPlaintext(bytes)) {
    const auto again = WebhookBundle::fromPlaintext(bundle->plaintext());
    if (!again || !(*again == *bundle)) std::abort();
    (void)bundle->availability();
    (void)bundle->configs({true, true, true, true, true});
  }

  // Any text as a target: a request only for an http or https URL.
  const QString url = QString::fromUtf8(bytes);
  for (const AlertProvider provider : AlertProviders::kRaw.allCases()) {
    const auto request = AlertChannels::request({provider, url, QStringLiteral("42"), std::nullopt}, QStringLiteral("m"));
    if (request) {
      const QString scheme = request->request.url().scheme().toLower();
      if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) std::abort();
    }
  }
  return 0;
}
