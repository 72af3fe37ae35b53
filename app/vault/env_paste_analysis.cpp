#include "vault/env_paste_analysis.h"

#include "vault/env_dotenv_parser.h"

EnvPasteAnalysis EnvPasteAnalysis::of(const QString& text, const QSet<QString>& aceitas,
                                      const QSet<QString>& deOutroProvedor) {
  EnvPasteAnalysis analysis;
  for (const EnvDotenvParser::Entry& entry : EnvDotenvParser::entries(text)) {
    if (aceitas.contains(entry.key)) {
      analysis.reconhecidas.insert(entry.key, entry.value);
      continue;
    }
    ++analysis.ignoradas;
    if (deOutroProvedor.contains(entry.key)) analysis.alheias.append(entry.key);
  }
  return analysis;
}
