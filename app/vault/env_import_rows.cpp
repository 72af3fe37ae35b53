#include "vault/env_import_rows.h"

namespace EnvImportRows {

Preview preview(const QList<EnvDotenvParser::Line>& lines, const QSet<int>& desmarcadas,
                const QSet<QString>& existentes) {
  Preview result;
  result.hasLines = !lines.isEmpty();
  result.prontas.reserve(lines.size());  // most lines of a real file are assignments
  for (int record = 0; record < lines.size(); ++record) {
    const EnvDotenvParser::Line& line = lines[record];
    if (const auto* entry = std::get_if<EnvDotenvParser::Entry>(&line.outcome)) {
      const bool ticked = !desmarcadas.contains(record);
      result.prontas.append({record, line.number, entry->key, entry->looksLikeExpansion,
                             existentes.contains(entry->key), ticked});
      if (ticked) ++result.chosen;
    } else if (const auto* failure = std::get_if<EnvDotenvParser::Failure>(&line.outcome)) {
      result.recusadas.append({record, line.number, line.raw, failure->kind});
    }
  }
  return result;
}

EnvPairList escolhidas(const QList<EnvDotenvParser::Line>& lines, const QSet<int>& desmarcadas) {
  EnvPairList pairs;
  for (int record = 0; record < lines.size(); ++record) {
    if (desmarcadas.contains(record)) continue;
    if (const auto* entry = std::get_if<EnvDotenvParser::Entry>(&lines[record].outcome))
      pairs.append({entry->key, entry->value});
  }
  return pairs;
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
