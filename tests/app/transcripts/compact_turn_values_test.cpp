// The compact values a usage turn is made of: interned texts (one handle per text, none apart from
// "", the same text from any thread), message identities (inline or on the heap, copied and moved
// whole) and costs (none apart from zero).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "transcripts/interned_text.h"
#include "transcripts/message_identity.h"
#include "transcripts/usage_cost.h"

TEST(InternedText, OneHandlePerTextAndNoneApartFromEmpty) {
  const InternedText a(QStringLiteral("claude-opus-4-5"));
  const InternedText b = InternedText::fromUtf8("claude-opus-4-5");
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(a.text(), QStringLiteral("claude-opus-4-5"));
  EXPECT_FALSE(a == InternedText(QStringLiteral("claude-opus-4-6")));
  EXPECT_TRUE(a == QStringLiteral("claude-opus-4-5"));

  const InternedText none;
  const InternedText empty(QString{});
  EXPECT_FALSE(none);
  EXPECT_TRUE(empty);
  EXPECT_FALSE(none == empty);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(none == QString());  // none is no text at all, not ""
  EXPECT_EQ(InternedText::fromUtf8("żółw é").text(), QStringLiteral("żółw é"));
}

TEST(InternedText, ThreadsInterningTheSameTextsGetTheSameHandles) {
  constexpr int kThreads = 8;
  constexpr int kTexts = 5000;  // more than one block of the table
  std::vector<std::vector<quint32>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kTexts; ++i) ids[t].push_back(InternedText(QStringLiteral("thread-text-%1").arg(i)).id());
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t], ids[0]);
  for (int i = 0; i < kTexts; i += 997) {
    InternedText back;
    back = InternedText(QStringLiteral("thread-text-%1").arg(i));
    EXPECT_EQ(back.id(), ids[0][std::size_t(i)]);
    EXPECT_EQ(back.text(), QStringLiteral("thread-text-%1").arg(i));
  }
}

TEST(MessageIdentity, JoinsTheIdsInlineOrOnTheHeapAndCopiesWhole) {
  const std::string longRequest = "req_" + std::string(80, 'r');
  struct Case {
    std::optional<std::string_view> request, message;
    const char* text;  // nullptr: none
  } cases[] = {
      {"req_1", "msg_1", "req_1|msg_1"},
      {std::nullopt, "msg_1", "-|msg_1"},
      {"req_1", std::nullopt, nullptr},
      {std::string_view(longRequest), "msg_2", nullptr},  // 90 bytes: on the heap
      {"req_011CVrGjgEh3qgrkNtZRhPuX", "msg_01HCmTBdQYVvtCQ8cC8mwBiLx01234", nullptr},   // 63 bytes: the inline limit
      {"req_011CVrGjgEh3qgrkNtZRhPuX", "msg_01HCmTBdQYVvtCQ8cC8mwBiLx012345", nullptr},  // 64 bytes: the heap
  };
  for (const Case& c : cases) {
    const MessageIdentity id = MessageIdentity::of(c.request, c.message);
    if (!c.message) {
      EXPECT_FALSE(id);
      EXPECT_EQ(id.optionalText(), std::nullopt);
      continue;
    }
    const std::string expected =
        c.text ? std::string(c.text) : std::string(c.request.value_or("-")) + "|" + std::string(*c.message);
    EXPECT_EQ(id.utf8(), expected);
    EXPECT_EQ(id.text(), QString::fromStdString(expected));
    EXPECT_EQ(MessageIdentity::fromText(id.text()), id);
    EXPECT_EQ(MessageIdentity::fromText(id.text()).hash(), id.hash());

    MessageIdentity copy = id;
    MessageIdentity assigned = MessageIdentity::of("other", "other");
    assigned = copy;
    MessageIdentity moved = std::move(copy);
    EXPECT_EQ(moved, id);
    EXPECT_EQ(assigned, id);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from identity is none
    assigned = std::move(moved);
    EXPECT_EQ(assigned.utf8(), expected);
  }
  EXPECT_NE(MessageIdentity::of("a", "b").hash(), MessageIdentity::of("a", "c").hash());
  EXPECT_FALSE(MessageIdentity::fromText(QString()));
}

TEST(UsageCost, ReadsAsAnOptionalPrice) {
  const UsageCost none;
  const UsageCost zero = 0.0;
  const UsageCost fromOptional = std::optional<double>(1.5);
  EXPECT_FALSE(none);
  EXPECT_TRUE(zero);
  EXPECT_EQ(std::optional<double>(none), std::nullopt);
  EXPECT_EQ(std::optional<double>(zero), 0.0);
  EXPECT_EQ(none.value_or(-1), -1);
  EXPECT_EQ(*fromOptional, 1.5);
  EXPECT_FALSE(none == zero);
  EXPECT_TRUE(none == UsageCost(std::nullopt));
  UsageCost reset = 2.0;
  reset.reset();
  EXPECT_TRUE(reset == none);
}
