#include "browser/session_card_texts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

namespace SessionCardTexts {

namespace {

bool holdsCardText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

QString liveStatusWord(const std::optional<LiveSession::Status>& status) {
  if (!status) return localized(QStringLiteral("Sessions Filter Live"));
  return LiveSession::rawValue(*status);
}

}  // namespace

QString costText(const SessionCard& card) {
  if (!card.usage || !card.usage->cost) return QStringLiteral("\u2014");
  const double cost = *card.usage->cost;
  return cost >= 10 ? QString::asprintf("$%.0f", cost) : QString::asprintf("$%.2f", cost);
}

QString compact(qint64 count) {
  if (count >= 1'000'000) return QString::asprintf("%.1fM", double(count) / 1'000'000);
  if (count >= 1'000) return QString::asprintf("%.0fk", double(count) / 1'000);
  return QString::number(count);
}

QString tokensText(const SessionCard& card) { return compact(card.usage ? card.usage->tokens : 0); }

QString turnsText(const SessionCard& card) { return QString::number(card.usage ? card.usage->turns : 0); }

std::optional<QString> spanText(const SessionCard& card) {
  if (!card.usage || !card.usage->firstAt.isValid() || !card.usage->lastAt.isValid()) return std::nullopt;
  const double seconds = double(card.usage->firstAt.msecsTo(card.usage->lastAt)) / 1000.0;
  if (!std::isfinite(seconds) || seconds < 60) return std::nullopt;
  return DurationFormat::compact(seconds);
}

DotTone dotTone(const SessionCard& card) {
  if (!card.live) return DotTone::ended;
  if (card.live->tempo == LiveSession::Tempo::active) return DotTone::active;
  if (card.live->tempo == LiveSession::Tempo::blocked) return DotTone::blocked;
  return DotTone::idle;
}

QString dotHelp(const SessionCard& card) {
  if (!card.live) return localized(QStringLiteral("Session Ended"));
  if (holdsCardText(card.live->needs)) return *card.live->needs;
  if (holdsCardText(card.live->detail)) return *card.live->detail;
  return liveStatusWord(card.live->status);
}

Footer footer(const SessionCard& card) {
  if (card.isAddressable()) return Footer::addressable;
  return card.live ? Footer::notAddressable : Footer::ended;
}

QString footerKey(Footer footer) {
  switch (footer) {
    case Footer::addressable: return QStringLiteral("Session Addressable");
    case Footer::notAddressable: return QStringLiteral("Session Not Addressable");
    case Footer::ended: break;
  }
  return QStringLiteral("Session Ended");
}

QString conflictText(const QList<FileConflict>& conflicts) {
  if (conflicts.isEmpty()) return {};
  if (conflicts.size() == 1)
    return localizedFormat(QStringLiteral("Conflict One"), {Paths::lastPathComponent(conflicts.first().path)});
  return localizedFormat(QStringLiteral("Conflict Many"), {QString::number(conflicts.size())});
}

QString conflictTooltip(const QList<FileConflict>& conflicts) {
  QStringList paths;
  for (const FileConflict& conflict : conflicts) paths.append(conflict.path);
  return paths.join(u'\n');
}

QList<MenuEntry> menuEntries(const SessionCard& card, bool canResume, bool folderExists) {
  QList<MenuEntry> entries;
  if (canResume && card.usage) entries.append(MenuEntry::resume);
  if (card.usage) entries.append(MenuEntry::analyze);
  entries.append({MenuEntry::favorite, MenuEntry::rename});
  if (!card.live && !card.isFavorite) entries.append(MenuEntry::hide);
  if (!card.cwd().isEmpty() && folderExists) entries.append(MenuEntry::openFolder);
  return entries;
}

QString menuText(MenuEntry entry, const SessionCard& card) {
  switch (entry) {
    case MenuEntry::resume: return localized(QStringLiteral("Session Resume In Cockpit"));
    case MenuEntry::analyze: return localized(QStringLiteral("Advisor Action"));
    case MenuEntry::favorite:
      return localized(card.isFavorite ? QStringLiteral("Session Unfavorite") : QStringLiteral("Session Favorite"));
    case MenuEntry::rename: return localized(QStringLiteral("Session Rename"));
    case MenuEntry::hide: return localized(QStringLiteral("Session Hide"));
    case MenuEntry::openFolder: break;
  }
  return localized(QStringLiteral("Session Open Folder"));
}

}  // namespace SessionCardTexts
