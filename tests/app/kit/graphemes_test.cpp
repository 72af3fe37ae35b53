#include "kit/text/graphemes.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

// The boundaries as the finder gives them over the whole text: the reference the fast walk must
// reproduce.
std::vector<qsizetype> finderBoundaries(const QString& text) {
  std::vector<qsizetype> out{0};
  if (text.isEmpty()) return out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) out.push_back(next);
  if (out.back() != text.size()) out.push_back(text.size());
  return out;
}

QString units(std::initializer_list<char16_t> list) {
  QString out;
  for (char16_t u : list) out.append(QChar(u));
  return out;
}

// Texts where the fast path of units below U+0300 meets everything that joins characters.
std::vector<QString> mixedTexts() {
  QString everySimple;  // each unit below U+0300, in order, then again each followed by a combining mark
  for (char16_t u = 0; u < 0x300; ++u) everySimple.append(QChar(u));
  for (char16_t u = 0; u < 0x300; u += 7) everySimple += QChar(u) + QString(QChar(0x301));
  return {
      everySimple,
      QString::fromUtf8("plain ascii\r\nline\r\r\n\n\rend"),
      QString::fromUtf8("caf\x65\xCC\x81 na\xC3\xAFve \t\xCC\x81 \xC2\xAD\xCC\x81"),  // combining marks after e, tab, soft hyphen
      QString::fromUtf8("a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7" "b"),  // a ZWJ family
      QString::fromUtf8("x\xC2\xA9\xE2\x80\x8D\xE2\x9D\xA4y\xC2\xAE\xEF\xB8\x8F"),  // (c) + ZWJ + heart, (r) + VS16
      QString::fromUtf8("a\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9 \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"),  // three regional indicators
      QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8 \xEA\xB0\x80\xE1\x86\xA8 \xED\x95\x9C"),  // Hangul jamo and syllables
      QString::fromUtf8("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xE0\xA4\xA8\xE0\xA4\xBF"),  // Devanagari conjunct, vowel sign
      QString::fromUtf8("\xD8\x80" "a \xD8\x80\xD9\xA1"),  // a prepended mark before a letter
      QString::fromUtf8("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\xBC\xA2\xE5\xAD\x97 \xCE\xB1\xCE\x86"),
      units({u'a', 0xD800, u'b', 0xDC00, u'c', 0xD83D, 0xDE00, 0xD83D}),  // lone surrogates, one at the end
      QString(),
  };
}

TEST(GraphemesTest, FastWalkMatchesTheBoundaryFinder) {
  for (const QString& text : mixedTexts()) {
    SCOPED_TRACE(text.left(40).toStdString());
    const std::vector<qsizetype> reference = finderBoundaries(text);
    const auto count = static_cast<qsizetype>(reference.size()) - 1;
    ASSERT_EQ(Graphemes::boundaries(text), reference);
    EXPECT_EQ(Graphemes::count(text), count);
    for (qsizetype n = 0; n <= count + 1; ++n)
      EXPECT_EQ(Graphemes::prefixEnd(text, n), reference[size_t(std::min(n, count))]) << "n " << n;
    for (qsizetype at = -1; at <= text.size() + 1; ++at) {
      const qsizetype index = Graphemes::characterAt(reference, at);
      const Graphemes::Boundary want{index, reference[size_t(std::max<qsizetype>(0, index))]};
      EXPECT_EQ(Graphemes::boundaryAtOrBefore(text, at), at < 0 ? Graphemes::Boundary{} : want) << "at " << at;
    }
    // Walking on from any boundary gives the rest of the same boundaries.
    for (size_t i = 1; i + 1 < reference.size(); i += 3) {
      const QStringView rest = QStringView(text).sliced(reference[i]);
      EXPECT_EQ(Graphemes::count(rest), count - qsizetype(i)) << "from " << reference[i];
      EXPECT_EQ(Graphemes::prefixEnd(rest, 1), reference[i + 1] - reference[i]) << "from " << reference[i];
      const Graphemes::Boundary from{qsizetype(i), reference[i]};
      for (qsizetype at = reference[i] - 1; at <= std::min(text.size(), reference[i] + 6); ++at) {
        const qsizetype index = std::max<qsizetype>(qsizetype(i), Graphemes::characterAt(reference, at));
        EXPECT_EQ(Graphemes::boundaryAtOrBefore(text, at, from), (Graphemes::Boundary{index, reference[size_t(index)]}))
            << "from " << reference[i] << " to " << at;
      }
    }
  }
}

}  // namespace
