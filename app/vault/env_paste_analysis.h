// What a pasted block of environment assignments gives a form that takes only some keys: the
// recognised pairs (accepted keys, a repeated key's last value), how many keys were not
// recognised, and which of those belong to another provider, in text order. Keys compare exactly.
// An empty accepted set recognises nothing. Pure; any thread.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct EnvPasteAnalysis {
  QMap<QString, QString> reconhecidas;
  int ignoradas = 0;
  QStringList alheias;

  static EnvPasteAnalysis of(const QString& text, const QSet<QString>& aceitas, const QSet<QString>& deOutroProvedor);
};
