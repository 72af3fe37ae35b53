// The rows of the dotenv import preview: the ready lines with their checkbox, the refused lines
// with their reason, and the pairs the import merges. A row is keyed by its record index (its
// position in the parser's output), never by its line number: a lone CR starts a record without
// moving the line counter, so two records may share a number. Pure functions; any thread.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "vault/env_dotenv_parser.h"
#include "vault/env_var.h"

namespace EnvImportRows {

struct Ready {
  int record = 0;
  int number = 1;
  QString key;
  bool looksLikeExpansion = false;
  bool exists = false;  // the vault holds a variable of this key
  bool altersLaunch = false;  // the name changes how programs start (LaunchAlteringNames)
  bool sendsElsewhere = false;  // the name sends the agent's requests elsewhere (ticked all the same)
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

// What the user ticked: a ready line starts ticked unless its name changes how programs start;
// `desmarcadas` are the records unticked since, `marcadas` those of such names ticked since.
struct Ticks {
  QSet<int> desmarcadas;
  QSet<int> marcadas;
  Ticks() = default;
  Ticks(QSet<int> unticked) : desmarcadas(std::move(unticked)) {}
  bool ticked(int record, const QString& key) const;
  // The same for a record whose name is known to start unticked or not.
  bool tickedAs(int record, bool startsUnticked) const;
};

// The preview of `lines`, ticked as `ticks` says, with `existentes` as the vault's keys.
Preview preview(const QList<EnvDotenvParser::Line>& lines, const Ticks& ticks, const QSet<QString>& existentes);
// The (key, value) of every ticked ready line, in record order; repeats kept.
EnvPairList escolhidas(const QList<EnvDotenvParser::Line>& lines, const Ticks& ticks);
// The names of the ready lines that change how programs start, each once, in line order; only the
// ticked lines' with `tickedOnly`.
QStringList launchAlteringKeys(const Preview& preview, bool tickedOnly);
// The localisation key of a refused line's reason.
QString motivo(EnvDotenvParser::Failure::Case reason);

}  // namespace EnvImportRows
