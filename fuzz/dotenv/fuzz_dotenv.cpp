// Any text through the dotenv reader: nothing crashes, and the entries it finds, written back,
// read back equal. The same text goes through the import preview with a random set of unticked
// records, the paste analysis with a random accepted set, and the context-window filter: record
// indices are unique, the chosen pairs are ready lines only, recognised keys are accepted ones,
// and the filter keeps ASCII digits or nothing.
#include <QSet>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "gateways/templates/context_window_rule.h"
#include "vault/env_dotenv_parser.h"
#include "vault/env_import_rows.h"
#include "vault/env_paste_analysis.h"

namespace {

void checkRoundTrip(const QString& text) {
  const auto entries = EnvDotenvParser::entries(text);
  EnvPairList pairs;
  for (const auto& entry : entries) pairs.append({entry.key, entry.value});
  const auto again = EnvDotenvParser::entries(EnvDotenvParser::serialize(pairs));
  if (again.size() != entries.size()) std::abort();
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (again[i].key != entries[i].key || again[i].value != entries[i].value) std::abort();
}

// Unticks record i when bit i of `mask` is set.
void checkImportRows(const QList<EnvDotenvParser::Line>& lines, uint64_t mask) {
  QSet<int> unticked;
  for (int i = 0; i < lines.size() && i < 64; ++i)
    if (mask & (uint64_t(1) << i)) unticked.insert(i);
  const EnvImportRows::Preview preview = EnvImportRows::preview(lines, unticked, {});
  QSet<int> records;
  int ticked = 0;
  for (const auto& row : preview.prontas) {
    if (records.contains(row.record) || !std::holds_alternative<EnvDotenvParser::Entry>(lines[row.record].outcome))
      std::abort();
    records.insert(row.record);
    if (row.ticked) ++ticked;
  }
  for (const auto& row : preview.recusadas) {
    if (records.contains(row.record) || !std::holds_alternative<EnvDotenvParser::Failure>(lines[row.record].outcome))
      std::abort();
    records.insert(row.record);
  }
  const EnvPairList chosen = EnvImportRows::escolhidas(lines, unticked);
  if (chosen.size() != ticked || preview.chosen != ticked) std::abort();
  qsizetype next = 0;
  for (const auto& row : preview.prontas) {
    if (!row.ticked) continue;
    if (chosen[next++].first != row.key) std::abort();
  }
}

// Accepts the key of entry i when bit i of `mask` is set.
void checkPasteAnalysis(const QString& text, uint64_t mask) {
  const auto entries = EnvDotenvParser::entries(text);
  QSet<QString> accepted;
  for (int i = 0; i < entries.size() && i < 64; ++i)
    if (mask & (uint64_t(1) << i)) accepted.insert(entries[i].key);
  const EnvPasteAnalysis analysis = EnvPasteAnalysis::of(text, accepted, {});
  for (auto it = analysis.reconhecidas.cbegin(); it != analysis.reconhecidas.cend(); ++it)
    if (!accepted.contains(it.key())) std::abort();
  if (analysis.reconhecidas.size() + analysis.ignoradas != entries.size()) std::abort();
}

void checkContextWindow(const QString& text) {
  const ContextWindowRule::Decision decision = ContextWindowRule::decide(text);
  for (const QChar c : decision.digits)
    if (c < u'0' || c > u'9') std::abort();
  if ((decision.kind == ContextWindowRule::Decision::Kind::store) == decision.digits.isEmpty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t ticks = 0;
  uint64_t accepts = 0;
  if (size >= 16) {
    for (int i = 0; i < 8; ++i) ticks = (ticks << 8) | data[i];
    for (int i = 8; i < 16; ++i) accepts = (accepts << 8) | data[i];
  }
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<EnvDotenvParser::Line> lines = EnvDotenvParser::parse(text);
  checkRoundTrip(text);
  checkImportRows(lines, ticks);
  checkPasteAnalysis(text, accepts);
  checkContextWindow(text);
  return 0;
}
