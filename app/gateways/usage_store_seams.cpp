#include "gateways/usage_store_seams.h"

#include "gateways/claude_credentials.h"
#include "gateways/messages_client.h"
#include "usage/claude_usage_provider.h"
#include "usage/cursor_usage_provider.h"

namespace UsageStoreSeams {
namespace {

ClaudeUsageProvider::Token agentToken() {
  using Kind = ClaudeCredentials::TokenResult::Kind;
  using Token = ClaudeUsageProvider::Token;
  const ClaudeCredentials::TokenResult result = ClaudeCredentials::readToken();
  switch (result.kind()) {
    case Kind::token:
      return {Token::Kind::token, result.value()};
    case Kind::refused:
      return {Token::Kind::refused, {}};
    case Kind::unavailable:
      return {Token::Kind::unavailable, {}};
    case Kind::missing:
      break;
  }
  return {Token::Kind::missing, {}};
}

}  // namespace

UsageStore::Seams app(KeychainConsent::Ask prompter, UsageProvider::Limits limits) {
  UsageStore::Seams seams;
  seams.claude = std::make_unique<ClaudeUsageProvider>(
      ClaudeUsageProvider::Sources{&agentToken, &MessagesClient::baseURL}, limits);
  seams.cursor = std::make_unique<CursorUsageProvider>(limits);
  seams.consent = [prompter = std::move(prompter)] {
    return prompter ? KeychainConsent::ensureGranted(prompter) : KeychainConsent::ensureGranted();
  };
  seams.forgetConsentDenial = &KeychainConsent::forgetDenial;
  return seams;
}

}  // namespace UsageStoreSeams
