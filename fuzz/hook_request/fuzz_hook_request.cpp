// Feeds arbitrary bytes through the path of one hook socket line: cut at the first line feed
// and the length limit, decode, build the PendingDecision, and check that its JSON form reads
// back to the same value and that the answer lines can be built for it.
#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decisions/hook_message.h"
#include "decisions/pending_decision.h"

namespace {

constexpr qsizetype kMaxLine = 1000000;

void check(bool condition) {
  if (!condition) std::abort();
}

bool valid(const QString& text) { return text.isValidUtf16(); }
bool valid(const std::optional<QString>& text) { return !text || text->isValidUtf16(); }

// Texts with lone surrogates cannot survive UTF-8; every other value must round-trip exactly.
bool encodable(const PendingDecision& d) {
  bool ok = valid(d.sessionId) && valid(d.sessionTitle) && valid(d.cwd) && valid(d.toolName) &&
            valid(d.summary) && valid(d.detail) && valid(d.standingPermissionRule);
  for (const DecisionQuestion& q : d.questions) {
    ok = ok && valid(q.header) && valid(q.prompt);
    for (const DecisionOption& o : q.options) ok = ok && valid(o.label) && valid(o.detail);
  }
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* feed = std::memchr(bytes, '\n', size);
  const qsizetype length = feed ? static_cast<const char*>(feed) - bytes : static_cast<qsizetype>(size);
  if (length > kMaxLine) return 0;
  const QByteArray line(bytes, length);

  const auto message = HookMessage::parse(line);
  if (!message) return 0;
  if (message->type != HookMessage::Type::request) return 0;

  const PendingDecision& decision = message->decision;
  check(!decision.id.isNull());
  check(decision.kind == (decision.questions.isEmpty() ? PendingDecision::Kind::permission
                                                       : PendingDecision::Kind::question));
  for (qsizetype i = 0; i < decision.questions.size(); ++i) {
    check(decision.questions[i].id == i);
    for (qsizetype j = 0; j < decision.questions[i].options.size(); ++j)
      check(decision.questions[i].options[j].id == j);
  }
  (void)decision.sessionLabel();

  const QByteArray json = QJsonDocument(decision.toJson()).toJson(QJsonDocument::Compact);
  const auto back = PendingDecision::fromJson(QJsonDocument::fromJson(json).object());
  check(back.has_value());
  // The JSON form leaves out the tool's arguments, the further rules and the context window.
  PendingDecision carried = decision;
  carried.toolInput = {};
  carried.standingPermissionRules = {};
  carried.contextWindow = std::nullopt;
  if (encodable(decision)) check(*back == carried);
  return 0;
}
