#include "vault/env_import_rows.h"

#include "vault/launch_altering_names.h"

namespace EnvImportRows {

bool Ticks::ticked(int record, const QString& key) const { return tickedAs(record, LaunchAlteringNames::contains(key)); }

bool Ticks::tickedAs(int record, bool startsUnticked) const {
  return startsUnticked ? marcadas.contains(record) : !desmarcadas.contains(record);
}

Preview preview(const QList<EnvDotenvParser::Line>& lines, const Ticks& ticks, const QSet<QString>& existentes) {
  Preview result;
  result.hasLines = !lines.isEmpty();
  result.prontas.reserve(lines.size());  // most lines of a real file are assignments
  for (int record = 0; record < lines.size(); ++record) {
    const EnvDotenvParser::Line& line = lines[record];
    if (const auto* entry = std::get_if<EnvDotenvParser::Entry>(&line.outcome)) {
      const LaunchAlteringNames::Mark mark = LaunchAlteringNames::markOf(entry->key);
      const bool altersLaunch = mark == LaunchAlteringNames::Mark::changesStart;
      const bool ticked = ticks.tickedAs(record, altersLaunch);
      result.prontas.append({record, line.number, entry->key, entry->looksLikeExpansion, existentes.contains(entry->key),
                             altersLaunch, mark == LaunchAlteringNames::Mark::sendsElsewhere, ticked});
      if (ticked) ++result.chosen;
    } else if (const auto* failure = std::get_if<EnvDotenvParser::Failure>(&line.outcome)) {
      result.recusadas.append({record, line.number, line.raw, failure->kind});
    }
  }
  return result;
}

EnvPairList escolhidas(const QList<EnvDotenvParser::Line>& lines, const Ticks& ticks) {
  EnvPairList pairs;
  for (int record = 0; record < lines.size(); ++record) {
    const auto* entry = std::get_if<EnvDotenvParser::Entry>(&lines[record].outcome);
    if (entry && ticks.ticked(record, entry->key)) pairs.append({entry->key, entry->value});
  }
  return pairs;
}

QStringList launchAlteringKeys(const Preview& preview, bool tickedOnly) {
  QStringList keys;
  for (const Ready& line : preview.prontas)
    if (line.altersLaunch && (line.ticked || !tickedOnly) && !keys.contains(line.key)) keys.append(line.key);
  return keys;
}

QString motivo(EnvDotenvParser::Failure::Case reason) {
  switch (reason) {
    case EnvDotenvParser::Failure::Case::noAssignment: return QStringLiteral("Vault Import Reason No Assignment");
    case EnvDotenvParser::Failure::Case::unterminatedQuote: return QStringLiteral("Vault Import Reason Unterminated");
    case EnvDotenvParser::Failure::Case::invalidName: return QStringLiteral("Vault Import Reason Invalid Name");
  }
  return {};
}

}  // namespace EnvImportRows
