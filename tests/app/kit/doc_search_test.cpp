#include "kit/text/doc_search.h"

#include "kit/text/bigram_blocks.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

using DocSearch::Empty;
using DocSearch::NotFound;
using DocSearch::Window;

QString repeat(const QString& unit, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

Window windowOf(const DocSearch::Outcome& outcome) {
  EXPECT_TRUE(std::holds_alternative<Window>(outcome));
  return std::holds_alternative<Window>(outcome) ? std::get<Window>(outcome) : Window{};
}

TEST(DocSearchTest, EmptyDocumentWhateverTheArguments) {
  EXPECT_EQ(DocSearch::slice("", 10, 50, QString("x"), 8000), DocSearch::Outcome(Empty{0}));
  const QJsonObject payload = DocSearch::payload(DocSearch::slice("", std::nullopt, std::nullopt, std::nullopt, 8000));
  EXPECT_EQ(payload.value("text").toString(), "");
  EXPECT_EQ(payload.value("total_chars").toInt(-1), 0);
  EXPECT_EQ(payload.value("eof").toBool(false), true);
  EXPECT_FALSE(payload.contains("found"));
  EXPECT_FALSE(payload.contains("offset"));
}

TEST(DocSearchTest, WindowLengthAndStartLimits) {
  const QString doc = repeat("a", 10000);
  struct Case {
    std::optional<qsizetype> offset, limit;
    qsizetype maxChars;
    qsizetype wantOffset, wantLength;
    bool wantEof;
  };
  const Case cases[] = {
      {std::nullopt, 50, 8000, 0, 200, false},       // small limit: the floor of 200
      {std::nullopt, -5, 8000, 0, 200, false},       // negative limit too
      {std::nullopt, 100000, 8000, 0, 8000, false},  // capped at maxChars
      {std::nullopt, std::nullopt, 120, 0, 120, false},  // maxChars below the floor wins
      {-40, 300, 8000, 0, 300, false},               // negative offset starts at 0
      {9800, 200, 8000, 9800, 200, true},            // ends exactly at the last character
      {9900, 200, 8000, 9900, 100, true},            // runs past the end
      {20000, 200, 8000, 10000, 0, true},            // past the end: empty text at total
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.value_or(-999) << " limit "
                                    << c.limit.value_or(-999) << " max " << c.maxChars);
    const Window w = windowOf(DocSearch::slice(doc, c.offset, c.limit, std::nullopt, c.maxChars));
    EXPECT_EQ(w.total, 10000);
    EXPECT_EQ(w.offset, c.wantOffset);
    EXPECT_EQ(w.text.size(), c.wantLength);
    EXPECT_EQ(w.nextOffset, c.wantOffset + c.wantLength);
    EXPECT_EQ(w.eof, c.wantEof);
    EXPECT_FALSE(w.matchOffset);
  }
  const QJsonObject paging = DocSearch::payload(DocSearch::slice(doc, 9800, 200, std::nullopt, 8000));
  EXPECT_EQ(paging.value("next_offset").toInt(), paging.value("total_chars").toInt());
  EXPECT_TRUE(paging.value("eof").toBool());
  EXPECT_FALSE(paging.contains("found"));  // a plain paging window carries no "found"
}

TEST(DocSearchTest, SearchPlacesTheWindowAroundTheMatch) {
  QString doc = repeat("x", 10) + "needle" + repeat("y", 20000);
  Window w = windowOf(DocSearch::slice(doc, std::nullopt, 200, QString("NEEDLE"), 8000));
  EXPECT_EQ(w.matchOffset, 10);
  EXPECT_EQ(w.offset, 0);  // 10 - 66 is below 0
  EXPECT_TRUE(w.text.startsWith("xxxxxxxxxxneedle"));

  doc = repeat("x", 5000) + "Needle" + repeat("y", 20000);
  w = windowOf(DocSearch::slice(doc, 100, std::nullopt, QString("needle"), 8000));
  EXPECT_EQ(w.matchOffset, 5000);
  EXPECT_EQ(w.offset, 2334);  // 5000 - 8000 / 3: may begin before the requested offset
  EXPECT_EQ(w.nextOffset, 2334 + 8000);
  const QJsonObject payload = DocSearch::payload(w);
  EXPECT_TRUE(payload.value("found").toBool());
  EXPECT_EQ(payload.value("match_offset").toInt(), 5000);

  // An empty term counts as none: a paging window.
  w = windowOf(DocSearch::slice(doc, 100, 300, QString(""), 8000));
  EXPECT_EQ(w.offset, 100);
  EXPECT_FALSE(w.matchOffset);
}

// The window around a late match starts its third of a window before it, whether the text
// before is one unit per character or many.
TEST(DocSearchTest, WindowBeforeALateMatch) {
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  for (const QString& unit : {QString("a"), QString::fromUtf8("\xC3\xA9"), family, QString("\r\n")}) {
    SCOPED_TRACE(unit.toStdString());
    const QString doc = repeat(unit, 3000) + "Needle" + repeat(unit, 50);
    const Window w = windowOf(DocSearch::slice(doc, 10, 300, QString("needle"), 8000));
    EXPECT_EQ(w.matchOffset, 3000);
    EXPECT_EQ(w.total, 3056);
    EXPECT_EQ(w.offset, 2900);
    EXPECT_EQ(w.nextOffset, 3056);
    EXPECT_TRUE(w.eof);
    EXPECT_EQ(w.text, repeat(unit, 100) + "Needle" + repeat(unit, 50));
  }
}

TEST(DocSearchTest, TermNotFoundCases) {
  const QString doc = "alpha beta gamma alpha";
  struct Case {
    const char* term;
    std::optional<qsizetype> offset;
    qsizetype from;
  };
  const Case cases[] = {
      {"delta", std::nullopt, 0},
      {"beta", 7, 7},       // occurs only before the offset
      {"alphabet", 17, 17},  // longer than what is left
      {"a", 5000, 22},       // offset clamped to the total
      {"álpha", std::nullopt, 0},  // accented and plain letters differ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const DocSearch::Outcome outcome = DocSearch::slice(doc, c.offset, std::nullopt, QString::fromUtf8(c.term), 8000);
    ASSERT_EQ(outcome, DocSearch::Outcome(NotFound{22, c.from}));
    const QJsonObject payload = DocSearch::payload(outcome);
    EXPECT_EQ(payload.value("found").toBool(true), false);
    EXPECT_EQ(payload.value("note").toString(), "term not found from offset " + QString::number(c.from));
    EXPECT_EQ(payload.value("text").toString("-"), "");
    EXPECT_FALSE(payload.contains("eof"));
  }
}

TEST(DocSearchTest, PositionsCountUserPerceivedCharacters) {
  // Each of these is one character: a family joined by ZWJ, a thumb with a skin-tone modifier,
  // e with a combining acute, a flag, and CR LF.
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  const QString eAcute = QString::fromUtf8("e\xCC\x81");
  const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7");
  const QString doc = family + thumb + eAcute + flag + "\r\n" + "Target" + repeat("z", 300);
  Window w = windowOf(DocSearch::slice(doc, std::nullopt, std::nullopt, QString("target"), 8000));
  EXPECT_EQ(w.total, 5 + 6 + 300);
  EXPECT_EQ(w.matchOffset, 5);
  EXPECT_EQ(w.offset, 0);

  // Paging by characters never cuts one apart.
  w = windowOf(DocSearch::slice(doc, 1, 200, std::nullopt, 8000));
  EXPECT_TRUE(w.text.startsWith(thumb + eAcute + flag + "\r\nTarget"));
  w = windowOf(DocSearch::slice(doc, 3, 200, std::nullopt, 8000));
  EXPECT_TRUE(w.text.startsWith(flag));

  // A term made of a combining sequence matches the character, not the bare letter.
  w = windowOf(DocSearch::slice(doc, std::nullopt, std::nullopt, eAcute, 8000));
  EXPECT_EQ(w.matchOffset, 2);
  // The bare letter does not match a letter with a combining mark.
  EXPECT_EQ(DocSearch::slice("caf" + eAcute, std::nullopt, std::nullopt, QString("e"), 8000),
            DocSearch::Outcome(NotFound{4, 0}));
}

// The search rule stated directly: the first character at or after `start` where the term's
// characters, each lower-cased on its own, equal the document's, one by one.
std::vector<QString> referenceCharacters(const QString& text) {
  std::vector<QString> out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
    out.push_back(text.mid(from, next - from).toLower());
    from = next;
  }
  return out;
}

std::optional<qsizetype> referenceMatch(const QString& doc, const QString& term, qsizetype start) {
  const std::vector<QString> d = referenceCharacters(doc), t = referenceCharacters(term);
  for (qsizetype at = start; at + qsizetype(t.size()) <= qsizetype(d.size()); ++at)
    if (std::equal(t.begin(), t.end(), d.begin() + at)) return at;
  return std::nullopt;
}

TEST(DocSearchTest, MatchesAgreeWithCharacterByCharacterComparison) {
  const QString eAcute = QString::fromUtf8("e\xCC\x81");
  const QString capitalDotI = QString::fromUtf8("\xC4\xB0");      // lowers to i + combining dot
  const QString dottedI = QString::fromUtf8("i\xCC\x87");
  const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7");
  const QString docs[] = {
      "Alpha beta ALPHA gamma alpha",
      "caf" + eAcute + " cafe CAF" + eAcute + " caf\xC3\xA9",
      "x" + capitalDotI + "STANBUL istanbul " + capitalDotI + "stanbul " + dottedI + "stanbul end",
      capitalDotI + capitalDotI + "a" + capitalDotI + "b",
      "line\r\nnext\r\n\rlast",
      flag + flag + " " + flag + "x",
      QString::fromUtf8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 \xE1\xBA\x9E stra\xC3\x9F" "e"),  // sigma, capital sharp s
      "a" + QString(QChar(0xD800)) + "b " + QString(QChar(0xDBFF)),  // lone surrogates
  };
  const QString terms[] = {
      "alpha", "ALPHA BETA", "e", eAcute, "CAF" + eAcute, "\xCC\x81", "istanbul", dottedI + "stanbul",
      capitalDotI + "stanbul", "\xCC\x87", dottedI + dottedI, "\r", "\r\n", "\n\r", flag, QString::fromUtf8("\xF0\x9F\x87\xB7"),
      QString::fromUtf8("\xCF\x83"), QString::fromUtf8("\xC3\x9F"), QString(QChar(0xD800)) + "B", "zzz",
  };
  for (const QString& doc : docs) {
    const qsizetype total = qsizetype(referenceCharacters(doc).size());
    for (const QString& term : terms) {
      for (const qsizetype offset : {qsizetype(0), qsizetype(1), qsizetype(5), total - 1, total + 3}) {
        SCOPED_TRACE(testing::Message() << doc.toStdString() << " / " << term.toStdString() << " from " << offset);
        const std::optional<qsizetype> want = referenceMatch(doc, term, std::clamp<qsizetype>(offset, 0, total));
        const DocSearch::Outcome outcome = DocSearch::slice(doc, offset, std::nullopt, term, 8000);
        if (want)
          EXPECT_EQ(windowOf(outcome).matchOffset, want);
        else
          EXPECT_TRUE(std::holds_alternative<NotFound>(outcome));
      }
    }
  }
}

}  // namespace

namespace {

// A long document keeps a boundary every few thousand units: lookups that start from those must
// agree with a walk from the start, also where a character straddles one of them, and a search far
// into it must find what the character-by-character reference finds.
TEST(DocSearchTest, APreparedLongDocumentAgreesWithAWalkFromTheStart) {
  const QString eAcute = QString::fromUtf8("e\xCC\x81");
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  QString text;
  for (int i = 0; text.size() < 40000; ++i) {
    // Odd-sized pieces, so that "\r\n", combining marks and joined emoji fall across 4096 * k.
    text += QStringLiteral("row %1 ").arg(i) + (i % 3 ? eAcute : family) + (i % 7 ? QStringLiteral("\r\n") : QStringLiteral("x"));
  }
  text += QStringLiteral("the Needle") + eAcute;
  const DocSearch::Document document(text);
  EXPECT_EQ(document.characters(), Graphemes::count(text));
  for (qsizetype unit = 0; unit <= text.size(); unit += 97) {
    for (const qsizetype at : {unit, unit - 1, unit + 1}) {
      if (at < 0 || at > text.size()) continue;
      ASSERT_EQ(document.boundaryAtOrBefore(at), Graphemes::boundaryAtOrBefore(text, at)) << at;
    }
  }
  for (qsizetype n = 0; n <= document.characters() + 2; n += 89) {
    const Graphemes::Boundary after = document.afterCharacters(n);
    ASSERT_EQ(after.utf16, Graphemes::prefixEnd(text, n)) << n;
    ASSERT_EQ(after.characters, std::min(n, document.characters())) << n;
  }
  for (const QString& term : {QStringLiteral("needle") + eAcute, QStringLiteral("ROW 900 "), family + QStringLiteral("\r")}) {
    for (const qsizetype offset : {qsizetype(0), qsizetype(5000)}) {
      SCOPED_TRACE(term.toStdString());
      const std::optional<qsizetype> want = referenceMatch(text, term, offset);
      const DocSearch::Outcome outcome = DocSearch::slice(document, offset, std::nullopt, term, 8000);
      if (want) {
        const Window window = windowOf(outcome);
        EXPECT_EQ(window.matchOffset, want);
        EXPECT_EQ(window.total, document.characters());
        EXPECT_EQ(Graphemes::count(window.text), window.nextOffset - window.offset);
      } else {
        EXPECT_TRUE(std::holds_alternative<NotFound>(outcome));
      }
    }
  }
}

}  // namespace

namespace {

// Searches go through an index of the lowered text in blocks of a few thousand units. Terms put
// so that they start on, end on or straddle a block's edge (counted in lowered units, which "İ"
// makes longer than the source), next to "\r\n", combining marks and joined emoji, must be found
// where the character-by-character reference finds them, every one of them in turn.
TEST(DocSearchTest, SearchesAcrossIndexBlocksAgreeWithTheReference) {
  constexpr qsizetype B = BigramBlocks::kBlockUnits;
  const QString eAcute = QString::fromUtf8("e\xCC\x81");
  const QString capitalDotI = QString::fromUtf8("\xC4\xB0");
  const QString dottedI = QString::fromUtf8("i\xCC\x87");
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  struct Placed {
    QString inText;
    QString term;
  };
  const Placed placed[] = {
      {QStringLiteral("NEEDLE") + eAcute, QStringLiteral("needle") + eAcute},
      {family + QStringLiteral("\r\n") + capitalDotI + QStringLiteral("X"), family + QStringLiteral("\r\n") + dottedI + QStringLiteral("x")},
      {QStringLiteral("\r\nQuay"), QStringLiteral("\r\nquay")},
  };
  QString text;
  qsizetype loweredSize = 0;  // "İ" lowers to two units, everything else used here to one each
  const auto add = [&](const QString& piece) { text += piece; loweredSize += piece.size() + piece.count(capitalDotI); };
  int row = 0;
  const auto fillTo = [&](qsizetype lowered) {
    for (; loweredSize + 40 < lowered; ++row)
      add(QStringLiteral("row %1 ").arg(row) + (row % 3 ? eAcute : family) + (row % 5 ? QString() : capitalDotI) +
          (row % 7 ? QStringLiteral("\r\n") : QStringLiteral("x")));
    while (loweredSize < lowered) add(QStringLiteral("."));
  };
  qsizetype edge = B;
  for (const Placed& p : placed) {
    const qsizetype width = p.inText.size() + p.inText.count(capitalDotI);
    for (const qsizetype before : {qsizetype(0), qsizetype(1), width - 1, width}) {
      fillTo(edge - before);
      add(p.inText);
      edge += 2 * B;  // a block of filler alone before the next edge
    }
  }
  fillTo(edge);

  const DocSearch::Document document(text);
  const std::vector<QString> characters = referenceCharacters(text);
  const auto reference = [&](const QString& term, qsizetype start) -> std::optional<qsizetype> {
    const std::vector<QString> t = referenceCharacters(term);
    for (qsizetype at = start; at + qsizetype(t.size()) <= qsizetype(characters.size()); ++at)
      if (std::equal(t.begin(), t.end(), characters.begin() + at)) return at;
    return std::nullopt;
  };
  // "needlee" ends inside "é" wherever the lowered text holds it; "ROW 3 " is found once; "zzz"
  // is nowhere.
  std::vector<std::pair<QString, int>> terms = {{QStringLiteral("needlee"), 0}, {QStringLiteral("ROW 3 "), 1}, {QStringLiteral("zzz"), 0}};
  for (const Placed& p : placed) terms.emplace_back(p.term, 4);
  for (const auto& [term, times] : terms) {
    int found = 0;
    for (qsizetype offset = 0;; ++found) {
      SCOPED_TRACE(testing::Message() << term.toStdString() << " from " << offset);
      const std::optional<qsizetype> want = reference(term, offset);
      const DocSearch::Outcome outcome = DocSearch::slice(document, offset, std::nullopt, term, 8000);
      if (!want) {
        EXPECT_TRUE(std::holds_alternative<NotFound>(outcome));
        break;
      }
      ASSERT_EQ(windowOf(outcome).matchOffset, want);
      offset = *want + 1;
    }
    EXPECT_EQ(found, times) << term.toStdString();
  }
}

}  // namespace
