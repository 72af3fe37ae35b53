#include "usage/usage_file_parser.h"

#include <algorithm>

#include "usage/usage_identity_index.h"
#include "usage/usage_turn_merge.h"

namespace {

constexpr std::size_t kShortestTurnLine = 41;
constexpr std::size_t kShortestErrorLine = 17;

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool isLimitText(const std::string& text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return lower.find("hit your") != std::string::npos && lower.find("limit") != std::string::npos;
}

}  // namespace

UsageFileParser::UsageFileParser(qint64 chunk, qint64 maxLine) : reader_(chunk, maxLine) {}

const UsageFileParser::Model& UsageFileParser::model(std::string_view raw) {
  auto it = models_.find(raw);
  if (it != models_.end()) return it->second;
  Model m;
  m.canonical = UsagePricing::canonical(utf8(raw));
  m.rate = UsagePricing::rate(m.canonical);
  return models_.emplace(std::string(raw), std::move(m)).first->second;
}

InternedText UsageFileParser::intern(std::string_view text) {
  auto it = strings_.find(text);
  if (it != strings_.end()) return it->second;
  return strings_.emplace(std::string(text), InternedText::fromUtf8(text)).first->second;
}

InternedText UsageFileParser::sourceText(const QString& text, SourceText& cache) {
  // The source's texts are the same QString for every line of a parse: its storage tells.
  if (!cache.set || cache.text.constData() != text.constData() || cache.text.size() != text.size())
    cache = {text, InternedText(text), true};
  return cache.interned;
}

bool UsageFileParser::decoded(std::string_view line, std::size_t readable) {
  if (decodeState_ == 0) decodeState_ = decoder_.decode(line, readable, fields_) ? 1 : -1;
  return decodeState_ == 1;
}

UsageFileScan UsageFileParser::parse(int fd, const Source& source) {
  UsageFileScan scan;
  localMcpIds_.clear();
  localTurns_.clear();
  building_ = &scan;
  const TranscriptLineReader::Result read =
      reader_.read(
          fd, source.from, source.to,
          [&](std::string_view line, std::size_t readable, qint64 at) { parseLine(line, readable, at, source, scan); },
          source.piece, this);
  building_ = nullptr;
  scan.ok = read.ok;
  scan.end = read.end;
  scan.bytesRead = read.bytesRead;
  localMcpIds_.clear();
  localTurns_.clear();
  return scan;
}

void UsageFileParser::parseLine(std::string_view line, std::size_t readable, qint64 at,
                                const Source& source, UsageFileScan& into) {
  UsageLineMarkers::scan(line, found_);
  if (found_.markers == 0 && found_.toolUseIds.empty()) return;
  decodeState_ = 0;
  if (found_.markers & UsageLine::UsageMarker) ++into.usageLines;
  if (parseTurn(line, readable, source, into)) return;
  if (parseCeiling(line, readable, into)) return;
  parseRest(line, readable, at, into);
}

bool UsageFileParser::parseTurn(std::string_view line, std::size_t readable, const Source& source,
                                UsageFileScan& into) {
  if (line.size() < kShortestTurnLine || !(found_.markers & UsageLine::UsageMarker)) return false;
  if (!decoded(line, readable)) return false;
  const UsageLine& f = fields_;
  if (!f.hasMessage || !f.usage || !f.model || !f.timestamp) return false;
  const std::optional<qint64> atMs = TurnUsage::timestampMs(*f.timestamp);
  if (!atMs || f.model->starts_with('<')) return false;

  UsageFileScan::Turn t;
  UsageTurn& turn = t.turn;
  turn.atMs = *atMs;
  const Model& m = model(*f.model);
  turn.model = m.canonical;
  const TurnUsage::Counts c = TurnUsage::counts(*f.usage);
  t.input = c.input;
  turn.tokens = c.total();
  turn.output = c.output;
  turn.cacheRead = c.cacheRead;
  turn.cacheWrite5m = c.cacheWrite5m;
  turn.cacheWrite1h = c.cacheWrite1h;
  turn.speed = intern(TurnUsage::speed(*f.usage));
  if (m.rate) {
    const UsagePricing::TurnTokens tokens{c.input, c.output, c.cacheRead, c.cacheWrite5m, c.cacheWrite1h};
    turn.cost = UsagePricing::turnCost(*m.rate, tokens, turn.speed.text());
    turn.costWithoutCache = UsagePricing::turnCostWithoutCache(*m.rate, tokens, turn.speed.text());
  }
  if (f.cwd) turn.projectPath = intern(*f.cwd);
  if (f.effort) turn.effort = intern(*f.effort);
  turn.isSubagent = f.isSidechain;
  // A copied turn belongs to the session that made it, whichever file is read first; the file's
  // session made its own.
  if (f.requestSessionId && !f.requestSessionId->empty())
    turn.sessionId = intern(*f.requestSessionId);
  else
    turn.sessionId = sourceText(source.sessionId, sessionText_);
  turn.sourceFile = sourceText(source.path, pathText_);
  if (f.skill) turn.skill = intern(*f.skill);
  if (f.agent) turn.agent = intern(*f.agent);
  if (f.content == UsageLine::Content::Blocks) {
    for (const UsageLine::McpToolUse& use : f.mcpToolUses) {
      const QString id = use.id ? utf8(*use.id) : QString();
      turn.mcpCalls.append({intern(use.name), id});
      if (!id.isEmpty()) localMcpIds_.insert(id);
    }
  }
  turn.identity = MessageIdentity::of(f.requestId, f.messageId);
  // Another line of a message met earlier in this file (one line per content block): folded into
  // that turn here, as the scanner would fold it, so each response makes one turn record.
  if (turn.identity) {
    t.identityHash = turn.identity.hash();
    const auto [begin, end] = localTurns_.equal_range(t.identityHash);
    for (auto known = begin; known != end; ++known) {
      UsageFileScan::Turn& kept = into.turns[known->second];
      if (kept.turn.identity != turn.identity) continue;
      UsageTurnMerge::absorb(kept.turn, kept.input, turn, t.input);
      return true;
    }
    localTurns_.emplace(t.identityHash, quint32(into.turns.size()));
  }
  into.events.push_back({UsageFileScan::Kind::Turn, false, quint32(into.turns.size())});
  into.turns.push_back(std::move(t));
  return true;
}

bool UsageFileParser::parseCeiling(std::string_view line, std::size_t readable, UsageFileScan& into) {
  if (line.size() < kShortestErrorLine || !(found_.markers & UsageLine::ErrorMarker)) return false;
  if (!decoded(line, readable) || !fields_.isApiErrorMessage || !fields_.timestamp) return false;
  const std::optional<qint64> atMs = TurnUsage::timestampMs(*fields_.timestamp);
  if (!atMs) return false;
  const std::optional<std::string> text = fields_.errorText();
  if (!text || !isLimitText(*text)) return false;
  into.events.push_back({UsageFileScan::Kind::Ceiling, false, quint32(into.ceilings.size())});
  into.ceilings.push_back(*atMs);
  return true;
}

void UsageFileParser::parseRest(std::string_view line, std::size_t readable, qint64 at,
                                UsageFileScan& into) {
  const unsigned markers = found_.markers;
  if ((markers & (UsageLine::TitleMarker | UsageLine::SlugMarker | UsageLine::NameMarker)) && decoded(line, readable)) {
    if (fields_.aiTitle && !fields_.aiTitle->empty()) {
      into.events.push_back({UsageFileScan::Kind::Title, false, quint32(into.texts.size())});
      into.texts.push_back(utf8(*fields_.aiTitle));
    }
    if (fields_.agentName && !fields_.agentName->empty()) {
      into.events.push_back({UsageFileScan::Kind::Name, false, quint32(into.texts.size())});
      into.texts.push_back(utf8(*fields_.agentName));
    }
    if (fields_.slug && !fields_.slug->empty()) {
      const bool besideTitle = markers & UsageLine::TitleMarker;
      into.events.push_back({UsageFileScan::Kind::Slug, besideTitle, quint32(into.texts.size())});
      into.texts.push_back(utf8(*fields_.slug));
    }
  }
  if ((markers & UsageLine::ToolResultMarker) && !found_.toolUseIds.empty()) {
    UsageFileScan::Result result;
    result.lineAt = at;
    result.lineLength = qint64(line.size());
    const bool local = std::any_of(found_.toolUseIds.begin(), found_.toolUseIds.end(),
                                   [&](std::string_view id) { return localMcpIds_.contains(utf8(id)); });
    if ((decodeState_ != 0 || local) && decoded(line, readable)) {
      result.decoded = true;
      for (std::string_view id : fields_.toolResultIds) result.candidateIds.append(utf8(id));
      result.size = fields_.toolUseResultSize.value_or(-1);
    } else if (decodeState_ == 0) {
      for (std::string_view id : found_.toolUseIds) result.candidateIds.append(utf8(id));
    }
    addResult(std::move(result), into);
  }
  if ((markers & UsageLine::TrackingMarker) && decoded(line, readable) && fields_.trackingPath &&
      !fields_.trackingPath->empty()) {
    into.events.push_back({UsageFileScan::Kind::Touch, false, quint32(into.texts.size())});
    into.texts.push_back(utf8(*fields_.trackingPath));
  }
}

void UsageFileParser::addResult(UsageFileScan::Result&& result, UsageFileScan& into) {
  if (result.candidateIds.isEmpty()) return;
  for (const QString& id : std::as_const(result.candidateIds))
    result.candidateHashes.append(UsageIdentityIndex::hashOf(id));
  into.events.push_back({UsageFileScan::Kind::Result, false, quint32(into.results.size())});
  into.results.push_back(std::move(result));
}

bool UsageFileParser::begin(qint64, std::string_view head) {
  // A response is decoded for its usage, which comes after its content: it is assembled rather
  // than searched in parts and then read again. Its role comes in the line's first bytes.
  constexpr std::size_t kRoleWithin = 1024;
  if (head.substr(0, kRoleWithin).find(R"("role":"assistant")") != std::string_view::npos) return false;
  longFound_.markers = 0;
  longFound_.toolUseIds.clear();
  longFound_.idCut = false;
  longIds_.clear();
  return true;
}

void UsageFileParser::part(std::string_view bytes, std::size_t until, bool last) {
  UsageLineMarkers::scanPart(bytes, until, last, longFound_);
  // The ids point into the reader's chunk buffer, which the next part overwrites.
  for (std::string_view id : longFound_.toolUseIds) longIds_.append(utf8(id));
  longFound_.toolUseIds.clear();
}

bool UsageFileParser::wantWhole(qint64 at, qint64 length) {
  // What parseLine would do with the line's markers: a line with none is passed over, one that
  // parseLine decodes is read again whole for it, and a tool result it would only skim (its raw
  // ids) is added from the ids found in the parts.
  const unsigned markers = longFound_.markers;
  if (markers == 0 && longIds_.isEmpty()) return false;
  if (longFound_.idCut || (markers & ~unsigned(UsageLine::ToolResultMarker))) return true;
  if (!(markers & UsageLine::ToolResultMarker) || longIds_.isEmpty()) return false;
  if (std::any_of(longIds_.cbegin(), longIds_.cend(), [&](const QString& id) { return localMcpIds_.contains(id); }))
    return true;
  UsageFileScan::Result result;
  result.lineAt = at;
  result.lineLength = length;
  result.candidateIds = longIds_;
  addResult(std::move(result), *building_);
  return false;
}

bool UsageFileParser::decodeResultLine(int fd, UsageFileScan::Result& result, bool* lineRead) {
  bool ok = false;
  const bool got = reader_.readLine(fd, result.lineAt, result.lineLength, [&](std::string_view line, std::size_t readable, qint64) {
    UsageLine fields;
    if (!decoder_.decode(line, readable, fields)) return;
    result.candidateIds.clear();
    result.candidateHashes.clear();
    for (std::string_view id : fields.toolResultIds) {
      result.candidateIds.append(utf8(id));
      result.candidateHashes.append(UsageIdentityIndex::hashOf(result.candidateIds.back()));
    }
    result.size = fields.toolUseResultSize.value_or(-1);
    ok = true;
  });
  if (lineRead) *lineRead = got;
  result.decoded = ok;
  return ok;
}
