#include "groups/group_names.h"

#include <QRandomGenerator>

namespace GroupNames {

const QStringList& pool() {
  static const QStringList names{
      QStringLiteral("Órion"),     QStringLiteral("Vega"),      QStringLiteral("Lyra"),     QStringLiteral("Cassiopeia"),
      QStringLiteral("Andrômeda"), QStringLiteral("Perseu"),    QStringLiteral("Cygnus"),   QStringLiteral("Draco"),
      QStringLiteral("Aquila"),    QStringLiteral("Fênix"),     QStringLiteral("Hydra"),    QStringLiteral("Pégaso"),
      QStringLiteral("Centauro"),  QStringLiteral("Corvus"),    QStringLiteral("Tucana"),   QStringLiteral("Carina"),
      QStringLiteral("Vela"),      QStringLiteral("Puppis"),    QStringLiteral("Lupus"),    QStringLiteral("Áries"),
      QStringLiteral("Bootes"),    QStringLiteral("Cetus"),     QStringLiteral("Dorado"),   QStringLiteral("Grus"),
      QStringLiteral("Índus"),     QStringLiteral("Lepus"),     QStringLiteral("Mensa"),    QStringLiteral("Norma"),
      QStringLiteral("Octans"),    QStringLiteral("Pavo"),      QStringLiteral("Pyxis"),    QStringLiteral("Serpens"),
      QStringLiteral("Aurora"),    QStringLiteral("Zênite"),    QStringLiteral("Meridiano"), QStringLiteral("Alísio"),
      QStringLiteral("Monção"),    QStringLiteral("Miragem"),   QStringLiteral("Halo"),     QStringLiteral("Coroa"),
      QStringLiteral("Perigeu"),   QStringLiteral("Apogeu"),    QStringLiteral("Sizígia"),  QStringLiteral("Éter"),
      QStringLiteral("Quasar"),    QStringLiteral("Pulsar"),    QStringLiteral("Nebulosa"), QStringLiteral("Éclipse"),
      QStringLiteral("Périplo"),   QStringLiteral("Bússola"),
  };
  return names;
}

QString suggest(const QSet<QString>& taken) {
  QStringList free;
  for (const QString& name : pool())
    if (!taken.contains(name)) free.append(name);
  if (!free.isEmpty()) return free.at(int(QRandomGenerator::system()->bounded(quint32(free.size()))));
  for (int n = 2; n <= 99; ++n)
    for (const QString& name : pool()) {
      const QString numbered = name + QLatin1Char(' ') + QString::number(n);
      if (!taken.contains(numbered)) return numbered;
    }
  return QStringLiteral("Time");
}

}  // namespace GroupNames
