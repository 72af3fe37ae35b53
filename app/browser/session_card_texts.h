// What a session card shows, computed from the card alone: the stats' texts, the status dot's
// tone and tooltip, the footer, the conflict badge's text and tooltip, and the entries of the
// card's actions menu. Pure values (no widget); interface texts through the localisation tables.
// Main thread (the localisation lookup).
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "catalog/session_card.h"
#include "groups/file_conflict.h"

namespace SessionCardTexts {

// The most UTF-16 units of an outside text (name, title, folder) a card draws on its one line
// (OutsideText::oneLine).
inline constexpr qsizetype kLineChars = 512;

// "—" without a cost; "$%.0f" from 10 on, "$%.2f" below.
QString costText(const SessionCard& card);
// 1,000,000 and more: "%.1fM"; 1,000 and more: "%.0fk"; below: the digits.
QString compact(qint64 count);
QString tokensText(const SessionCard& card);
QString turnsText(const SessionCard& card);
// The time from the first to the last activity, from 60 s on; none below or without a summary.
std::optional<QString> spanText(const SessionCard& card);

enum class DotTone { ended, active, blocked, idle };
DotTone dotTone(const SessionCard& card);
QString dotHelp(const SessionCard& card);

enum class Footer { addressable, notAddressable, ended };
Footer footer(const SessionCard& card);
QString footerKey(Footer footer);

// "Conflict One" with the file name, "Conflict Many" with the count; empty for none.
QString conflictText(const QList<FileConflict>& conflicts);
// Every conflicting path, one per line.
QString conflictTooltip(const QList<FileConflict>& conflicts);

enum class MenuEntry { resume, analyze, favorite, rename, hide, openFolder };
// The actions menu's entries for the card, in order; `canResume` when the host opens sessions in
// the cockpit, `folderExists` when the card's folder is a directory now.
QList<MenuEntry> menuEntries(const SessionCard& card, bool canResume, bool folderExists);
QString menuText(MenuEntry entry, const SessionCard& card);

}  // namespace SessionCardTexts
