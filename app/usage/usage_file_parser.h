// Turns the new complete lines of one transcript into a UsageFileScan: the turn, ceiling, title,
// MCP-result and file-touch readers over one decode per line. One parser per reading thread.
// A line longer than the reader's chunk is searched for its markers part by part as it is read;
// only one that needs decoding (a title, a result for an MCP call of the same file, ...) is read
// again whole. A tool result, the usual long line, is never held; one of the agent's responses,
// which is decoded for its usage, is assembled as it is read.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "usage/transcript_line_reader.h"
#include "usage/usage_file_scan.h"
#include "usage/usage_line.h"
#include "usage/usage_line_decoder.h"
#include "usage/usage_line_markers.h"
#include "transcripts/interned_text.h"
#include "transcripts/usage_pricing.h"

// Hash for string keys looked up by view, without building a std::string per look-up.
struct UsageViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class UsageFileParser : private TranscriptLineReader::LongLines {
 public:
  struct Source {
    QString path;
    QString sessionId;  // the session that owns the file
    qint64 from = 0;
    qint64 to = 0;      // the size read at enumeration
    TranscriptLineReader::Piece piece;  // a piece of [from, to) read apart from the rest
  };

  explicit UsageFileParser(qint64 chunk = TranscriptLineReader::kChunk,
                           qint64 maxLine = TranscriptLineReader::kMaxLine);

  // Reads [from, to) of the open file; scan.ok is false on a read error.
  UsageFileScan parse(int fd, const Source& source);
  // Decodes one line that was only skimmed (a Result that was not decoded) into `result`;
  // `lineRead` tells whether the line could be read at all.
  bool decodeResultLine(int fd, UsageFileScan::Result& result, bool* lineRead = nullptr);
  // One line as parse() reads it, for tests and the fuzzer.
  void parseLine(std::string_view line, std::size_t readable, qint64 at, const Source& source,
                 UsageFileScan& into);

 private:
  struct Model {
    InternedText canonical;
    std::optional<UsagePricing::Rate> rate;
  };

  const Model& model(std::string_view raw);
  InternedText intern(std::string_view text);
  // The interned text of the source's path or session, worked out once per parse.
  struct SourceText {
    QString text;
    InternedText interned;
    bool set = false;
  };
  static InternedText sourceText(const QString& text, SourceText& cache);
  bool decoded(std::string_view line, std::size_t readable);
  bool parseTurn(std::string_view line, std::size_t readable, const Source& source, UsageFileScan& into);
  bool parseCeiling(std::string_view line, std::size_t readable, UsageFileScan& into);
  void parseRest(std::string_view line, std::size_t readable, qint64 at, UsageFileScan& into);
  // Adds a result naming at least one candidate id, with their hashes.
  static void addResult(UsageFileScan::Result&& result, UsageFileScan& into);

  // A long line, part by part (TranscriptLineReader::LongLines).
  bool begin(qint64 at, std::string_view head) override;
  void part(std::string_view bytes, std::size_t until, bool last) override;
  bool wantWhole(qint64 at, qint64 length) override;

  TranscriptLineReader reader_;
  UsageLineDecoder decoder_;
  UsageLine fields_;
  UsageLineMarkers::Found found_;
  UsageLineMarkers::Found longFound_;  // of the long line being read; its ids are moved to longIds_
  QStringList longIds_;
  UsageFileScan* building_ = nullptr;  // the scan parse() is filling
  int decodeState_ = 0;  // for the current line: 0 not tried, 1 decoded, -1 failed
  QSet<QString> localMcpIds_;  // MCP calls made earlier in the file being parsed
  std::unordered_multimap<quint64, quint32> localTurns_;  // identity hash -> its turns in the scan being built
  SourceText pathText_;
  SourceText sessionText_;
  std::unordered_map<std::string, Model, UsageViewHash, std::equal_to<>> models_;
  std::unordered_map<std::string, InternedText, UsageViewHash, std::equal_to<>> strings_;
};
