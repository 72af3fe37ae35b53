// The cards of one build of navigator rows, indexed once: top-level cards by their resolved
// working folder and child cards by their parent, each list in input order.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

class CockpitSession;
class ResolvedPaths;

class NavigatorCardIndex {
 public:
  NavigatorCardIndex(const QList<CockpitSession*>& cards, const std::function<QString(const CockpitSession&)>& folder,
                     ResolvedPaths& paths);

  // Top-level cards whose folder resolves to `resolvedFolder`.
  QList<CockpitSession*> topLevelIn(const QString& resolvedFolder) const { return topLevel_.value(resolvedFolder); }
  bool hasTopLevelIn(const QString& resolvedFolder) const { return topLevel_.contains(resolvedFolder); }
  QList<CockpitSession*> childrenOf(const QUuid& parent) const { return children_.value(parent); }

 private:
  QHash<QString, QList<CockpitSession*>> topLevel_;
  QHash<QUuid, QList<CockpitSession*>> children_;
};
