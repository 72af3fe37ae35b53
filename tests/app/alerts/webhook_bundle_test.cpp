// The webhook settings as values: availability, the targets of a choice, the Telegram token rules
// and the plaintext forms (current and older) inside the sealed file.
#include "alerts/webhook_bundle.h"

#include <gtest/gtest.h>

#include "alerts/alert_channels.h"

namespace {

const MegaphoneChannels kAll{true, true, true, true, true};
const QString kSendUrl = QStringLiteral("https://api.telegram.org/botT0k:en/sendMessage");

TEST(WebhookBundle, AnEmptyBundleOffersOnlyTheTwoLocalChannels) {
  const WebhookBundle empty;
  EXPECT_EQ(empty.availability(), (AlertChannelAvailability{true, true, false, false, false}));
  EXPECT_TRUE(empty.configs(kAll).isEmpty());
}

TEST(WebhookBundle, AvailabilityAndTargetsFollowTrimmedSettings) {
  struct Case {
    const char* name;
    WebhookBundle bundle;
    MegaphoneChannels channels;
    AlertChannelAvailability available;
    QList<WebhookConfig> targets;
  };
  const QList<Case> cases{
      {"blank ntfy url", {" \t ", {}, {}, {}, {}}, kAll, {true, true, false, false, false}, {}},
      {"ntfy url trimmed in the target", {"  https://n.example/t ", {}, {}, {}, {}}, kAll,
       {true, true, true, false, false}, {{AlertProvider::ntfy, "https://n.example/t", {}, {}}}},
      {"chat id of spaces", {{}, "T0k:en", QString("   "), {}, {}}, kAll, {true, true, false, false, false}, {}},
      {"blank token with a chat", {{}, "  ", QString("42"), {}, {}}, kAll, {true, true, false, false, false}, {}},
      {"chat trimmed in the target", {{}, "T0k:en", QString(" -1001 "), {}, {}}, kAll,
       {true, true, false, true, false}, {{AlertProvider::telegram, kSendUrl, QString("-1001"), {}}}},
      {"token pasted as the send address", {{}, kSendUrl, QString("7"), {}, {}}, kAll,
       {true, true, false, true, false}, {{AlertProvider::telegram, kSendUrl, QString("7"), {}}}},
      {"teams without a style", {{}, {}, {}, "https://t.example/w", {}}, kAll, {true, true, false, false, true},
       {{AlertProvider::teams, "https://t.example/w", {}, {}}}},
      {"teams keeps its style", {{}, {}, {}, "https://t.example/w", TeamsPayloadStyle::adaptiveCardWrapped}, kAll,
       {true, true, false, false, true},
       {{AlertProvider::teams, "https://t.example/w", {}, TeamsPayloadStyle::adaptiveCardWrapped}}},
      {"all three in order",
       {"https://n.example/t", "T0k:en", QString("7"), "https://t.example/w", {}}, kAll,
       {true, true, true, true, true},
       {{AlertProvider::ntfy, "https://n.example/t", {}, {}},
        {AlertProvider::telegram, kSendUrl, QString("7"), {}},
        {AlertProvider::teams, "https://t.example/w", {}, {}}}},
      {"local channels only give no target",
       {"https://n.example/t", "T0k:en", QString("7"), "https://t.example/w", {}}, {true, true, false, false, false},
       {true, true, true, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bundle.availability(), c.available);
    EXPECT_EQ(c.bundle.configs(c.channels), c.targets);
  }
  // The bundle itself keeps what was typed.
  EXPECT_EQ(cases[4].bundle.telegramChatId, QString(" -1001 "));
}

TEST(AlertChannels, TelegramTokensComeFromBareTokensAndPastedAddresses) {
  const QList<std::pair<QString, std::optional<QString>>> cases{
      {"  123:abc \t", QString("123:abc")},
      {"https://api.telegram.org/bot123:abc/sendMessage", QString("123:abc")},
      {"https://api.telegram.org/bot123:abc/getUpdates?limit=20", QString("123:abc")},
      {"https://api.telegram.org/bot123:abc", QString("123:abc")},
      {"https://api.telegram.org/bot", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"x/Bot123", QString("x/Bot123")},  // case-sensitive: no "/bot"
  };
  for (const auto& [text, token] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(AlertChannels::extractTelegramToken(text), token);
  }
  EXPECT_EQ(AlertChannels::telegramSendURL("123:abc"), QString("https://api.telegram.org/bot123:abc/sendMessage"));
  EXPECT_EQ(AlertChannels::telegramSendURL(" "), std::nullopt);
}

TEST(WebhookBundle, PlaintextRoundTripsAndKeepsMissingMembersMissing) {
  const QList<WebhookBundle> bundles{
      {},
      {"https://n.example/t", "T0k", QString("-1001"), "https://t.example/w", TeamsPayloadStyle::adaptiveCardDirect},
      {" spaced ", "", std::nullopt, "", std::nullopt},
  };
  for (const WebhookBundle& bundle : bundles) EXPECT_EQ(WebhookBundle::fromPlaintext(bundle.plaintext()), bundle);
  const QByteArray compact = bundles[0].plaintext();
  EXPECT_FALSE(compact.contains('\n'));
  EXPECT_FALSE(compact.contains("telegramChatId"));
  EXPECT_FALSE(compact.contains("teamsStyle"));
}

TEST(WebhookBundle, PlaintextReadingTable) {
  struct Case {
    const char* text;
    std::optional<WebhookBundle> read;
  };
  const QList<Case> cases{
      {R"({"ntfyURL":"a","telegramToken":"b","teamsURL":"c","extra":1})", WebhookBundle{"a", "b", {}, "c", {}}},
      {R"({"ntfyURL":"a","telegramToken":"b","teamsURL":"c","telegramChatId":null,"teamsStyle":null})",
       WebhookBundle{"a", "b", {}, "c", {}}},
      {R"({"ntfyURL":"a","telegramToken":"b"})", std::nullopt},
      {R"({"ntfyURL":1,"telegramToken":"b","teamsURL":"c"})", std::nullopt},
      {R"({"ntfyURL":"a","telegramToken":"b","teamsURL":"c","telegramChatId":42})", std::nullopt},
      {R"({"ntfyURL":"a","telegramToken":"b","teamsURL":"c","teamsStyle":"fancy"})", std::nullopt},
      {R"([{"provider":"ntfy","url":"x"}])", std::nullopt},
      {"not json", std::nullopt},
      // The older one-target form.
      {R"({"provider":"ntfy","url":"  https://n.example/t "})", WebhookBundle{"  https://n.example/t ", "", {}, "", {}}},
      {R"({"provider":"telegram","url":"https://api.telegram.org/botT0k/sendMessage","chatId":"42"})",
       WebhookBundle{"", "T0k", QString("42"), "", {}}},
      {R"({"provider":"telegram","url":"plain-token"})", WebhookBundle{"", "plain-token", {}, "", {}}},
      {R"({"provider":"teams","url":"https://t.example/w","teamsStyle":"adaptiveCardWrapped"})",
       WebhookBundle{"", "", {}, "https://t.example/w", TeamsPayloadStyle::adaptiveCardWrapped}},
      {R"({"provider":null,"url":"x"})", std::nullopt},
      {R"({"provider":"email","url":"x"})", std::nullopt},
      {R"({"provider":"ntfy"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WebhookBundle::fromPlaintext(QByteArray(c.text)), c.read);
  }
}

}  // namespace
