#include "kit/text/bigram_blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every start of `needle` at or after `from`, found by following indexOf from hit + 1 on.
template <typename Find>
std::vector<qsizetype> allStarts(Find find, qsizetype from) {
  std::vector<qsizetype> out;
  for (qsizetype hit = find(from); hit >= 0; hit = find(hit + 1)) out.push_back(hit);
  return out;
}

// A long filler whose unit pairs no needle shares, with needles put where they start or end at a
// block's edge, straddle it by one unit, follow a block that holds all their pairs but not them,
// or sit at the very end of the text.
TEST(BigramBlocksTest, FindsWhatAPlainScanFinds) {
  constexpr qsizetype B = BigramBlocks::kBlockUnits;
  QString text;
  while (text.size() < 10 * B) text += QStringLiteral("xyz xyz. ");
  text.truncate(10 * B);
  const auto put = [&](qsizetype at, const QString& what) { text.replace(at, what.size(), what); };
  put(B - 6, QStringLiteral("needle"));      // ends at the edge
  put(2 * B - 1, QStringLiteral("needle"));  // one unit before it
  put(3 * B, QStringLiteral("needle"));      // starts on it
  put(4 * B - 2, QString::fromUtf8("N\xF0\x9F\x91\xA9" "dl"));  // a surrogate pair across it
  put(5 * B - 1, QStringLiteral("ab"));
  put(6 * B + 100, QStringLiteral("needl eedle"));  // then a block of filler alone
  put(9 * B - 2, QStringLiteral("needle"));
  text += QStringLiteral("needle");

  const QString longNeedle = text.mid(B - 100, B);   // exactly one block long
  const QString longerNeedle = text.mid(B - 100, B + 1);
  const QString needles[] = {QStringLiteral("needle"), QStringLiteral("ne"), QStringLiteral("n"),
                             QString::fromUtf8("\xF0\x9F\x91\xA9"), QString::fromUtf8("N\xF0\x9F\x91\xA9" "dl"),
                             QStringLiteral("ab"), QStringLiteral("xyz."), QStringLiteral("needles"),
                             QStringLiteral("zq"), longNeedle, longerNeedle};
  const BigramBlocks blocks(text);
  for (const QString& needle : needles) {
    for (const qsizetype from : {qsizetype(-5), qsizetype(0), B - 6, B - 5, 2 * B - 1, 2 * B, 3 * B, 3 * B + 1,
                                 6 * B, text.size() - 6, text.size() - 5, text.size(), text.size() + 3}) {
      SCOPED_TRACE(testing::Message() << "needle of " << needle.size() << " from " << from);
      const auto plain = [&](qsizetype at) { return QStringView(text).indexOf(needle, std::max<qsizetype>(at, 0)); };
      const auto indexed = [&](qsizetype at) { return blocks.indexOf(needle, at); };
      EXPECT_EQ(allStarts(indexed, from), allStarts(plain, from));
    }
  }
  // The filler alone holds none of the put needles, so the cases above exercised the skipping.
  EXPECT_EQ(blocks.indexOf(QStringLiteral("needle"), 0), B - 6);
  EXPECT_EQ(blocks.indexOf(QStringLiteral("needle"), B - 5), 2 * B - 1);
}

TEST(BigramBlocksTest, ShortAndEmptyTexts) {
  for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abab")}) {
    const BigramBlocks blocks(text);
    for (const QString& needle : {QStringLiteral("ab"), QStringLiteral("ba"), QStringLiteral("abc"), QStringLiteral("b")})
      for (qsizetype from = 0; from <= text.size() + 1; ++from)
        EXPECT_EQ(blocks.indexOf(needle, from), QStringView(text).indexOf(needle, from))
            << text.toStdString() << " / " << needle.toStdString() << " from " << from;
  }
}

}  // namespace
