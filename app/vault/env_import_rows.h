// The rows of the dotenv import preview: the ready lines with their checkbox, the refused lines
// with their reason, and the pairs the import merges. A row is keyed by its record index (its
// position in the parser's output), never by its line number: a lone CR starts a record without
// moving the line counter, so two records may share a number. Pure functions; any thread.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "vault/env_dotenv_parser.h"
#include "vault/env_var.h"

namespace EnvImportRows {

struct Ready {
  int record = 0;
  int number = 1;
  QString key;
  bool looksLikeExpansion = false;
  bool exists = false;  // the vault holds a variable of this key
  bool ticked = true;
  bool operator==(const Ready&) const = default;
};

struct Refused {
  int record = 0;
  int number = 1;
  QString raw;
  EnvDotenvParser::Failure::Case reason = EnvDotenvParser::Failure::Case::noAssignment;
  bool operator==(const Refused&) const = default;
};

struct Preview {
  QList<Ready> prontas;
  QList<Refused> recusadas;
  int chosen = 0;  // ticked ready lines
  bool hasLines = false;  // the parser gave at least one line of any outcome
};

// The preview of `lines`, with the records of `desmarcadas` unticked and `existentes` as the
// vault's keys.
Preview preview(const QList<EnvDotenvParser::Line>& lines, const QSet<int>& desmarcadas,
                const QSet<QString>& existentes);
// The (key, value) of every ticked ready line, in record order; repeats kept.
EnvPairList escolhidas(const QList<EnvDotenvParser::Line>& lines, const QSet<int>& desmarcadas);
// The localisation key of a refused line's reason.
QString motivo(EnvDotenvParser::Failure::Case reason);

}  // namespace EnvImportRows
