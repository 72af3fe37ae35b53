#include "catalog/session_card.h"

#include <QStringList>
#include <QTimeZone>

#include "kit/paths.h"

namespace {

bool isFilledIn(const std::optional<QString>& value) { return value && !value->isEmpty(); }

}  // namespace

QDateTime SessionCard::distantPast() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); }

QString SessionCard::cwd() const {
  if (usage) return usage->cwd;
  if (live) return live->cwd;
  return {};
}

QString SessionCard::displayName() const {
  if (isFilledIn(alias)) return *alias;
  if (live && isFilledIn(live->name)) return *live->name;
  if (usage && isFilledIn(usage->name)) return *usage->name;
  if (usage && isFilledIn(usage->title)) return *usage->title;
  if (usage && isFilledIn(usage->slug)) return *usage->slug;
  if (const QString folder = Paths::lastPathComponent(cwd()); !folder.isEmpty()) return folder;
  return QLatin1Char('#') + sessionId.left(8);
}

std::optional<QString> SessionCard::subtitle() const {
  if (!usage || !isFilledIn(usage->title) || *usage->title == displayName()) return std::nullopt;
  return usage->title;
}

bool SessionCard::isAddressable() const {
  if (!live) return false;
  return reachable ? *reachable : live->isAddressable();
}

std::optional<QString> SessionCard::address() const {
  if (!isAddressable()) return std::nullopt;
  return live->name;
}

QString SessionCard::projectLabel() const {
  if (usage && !usage->projectLabel.isEmpty()) return usage->projectLabel;
  if (live) return Paths::lastPathComponent(live->cwd);
  return {};
}

QDateTime SessionCard::lastActivity() const {
  QDateTime latest = distantPast();
  const auto consider = [&latest](const QDateTime& at) {
    if (at.isValid() && at > latest) latest = at;
  };
  if (usage) consider(usage->lastAt);
  if (lastMessage) consider(lastMessage->at);
  if (live) consider(live->startedAt);
  return latest;
}

QString SessionCard::searchHaystack() const {
  QStringList pieces{displayName()};
  if (usage && usage->title) pieces << *usage->title;
  if (usage && usage->slug) pieces << *usage->slug;
  if (usage && usage->name) pieces << *usage->name;
  if (live && live->name) pieces << *live->name;
  if (alias) pieces << *alias;
  pieces << projectLabel() << cwd() << sessionId;
  return pieces.join(QLatin1Char(' ')).toLower();
}
