#include "sessions/groups/work_group_store.h"

#include <QUuid>

#include "sessions/groups/group_palette.h"

WorkGroupStore& WorkGroupStore::shared() {
  static WorkGroupStore* instance = new WorkGroupStore;  // lives as long as the process
  return *instance;
}

void WorkGroupStore::setGroups(const QList<WorkGroup>& groups) {
  if (groups == groups_) return;
  groups_ = groups;
  Q_EMIT changed();
}

QString WorkGroupStore::slug(const QString& name, const QSet<QString>& taken) {
  QString folded;
  for (const QChar c : name.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
  folded = folded.toLower();
  QString base;
  bool inRun = false;
  for (const QChar c : folded) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
      base.append(c);
      inRun = false;
    } else if (!inRun) {
      base.append(u'-');
      inRun = true;
    }
  }
  while (base.startsWith(u'-')) base.remove(0, 1);
  while (base.endsWith(u'-')) base.chop(1);
  base = base.left(40);
  if (base.isEmpty()) base = QStringLiteral("grupo");
  if (!taken.contains(base)) return base;
  for (int n = 2; n <= 99; ++n) {
    const QString candidate = base + u'-' + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return base + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(4);
}

QString WorkGroupStore::nextColor(const QSet<QString>& taken) {
  for (const QString& swatch : GroupPalette::swatches())
    if (!taken.contains(swatch)) return swatch;
  return GroupPalette::swatches().first();
}
