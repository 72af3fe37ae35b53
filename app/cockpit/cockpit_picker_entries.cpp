#include "cockpit/cockpit_picker_entries.h"

#include <QFileInfo>
#include <algorithm>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/color_hex.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace CockpitPickerEntries {
namespace {

CockpitPickerEntry groupEntry(const CockpitStore& store, const WorkGroup& group, int number) {
  const qsizetype members = store.typing().cockpitMembers(group).size();
  const qsizetype listed = group.sessionIds.size();
  const std::optional<QColor> color = ColorHex::color(group.colorHex);
  CockpitPickerEntry entry;
  entry.id = QStringLiteral("group:") + group.id;
  entry.destination = SendDestination::group(group.id);
  entry.number = number;
  entry.title = group.name;
  entry.subtitle = localizedFormat(QStringLiteral("Cockpit Picker Team Members"),
                                   {QString::number(members), QString::number(listed)});
  entry.statusLabel = localizedFormat(QStringLiteral("Cockpit Picker Team Count"), {QString::number(members)});
  entry.statusColor = color.value_or(Theme::Colors::always());
  entry.accent = color;
  entry.isGroup = true;
  entry.missing = static_cast<int>(std::max<qsizetype>(listed - members, 0));
  return entry;
}

CockpitPickerEntry cardEntry(const CockpitStore& store, const CockpitSession& card, int number) {
  const auto found = store.live().resolved().constFind(card.id());
  const std::optional<LiveSession> live =
      found == store.live().resolved().constEnd() ? std::nullopt : std::optional<LiveSession>(*found);
  CockpitPickerEntry entry;
  entry.id = QStringLiteral("session:") + card.id().toString(QUuid::WithoutBraces).toUpper();
  entry.destination = SendDestination::session(card.id());
  entry.number = number;
  if (const auto title = store.cardTitles().titles().constFind(card.id()); title != store.cardTitles().titles().constEnd())
    entry.title = *title;
  else if (live && live->name)
    entry.title = *live->name;
  else
    entry.title = card.requestedName();
  entry.subtitle = QFileInfo(card.cwd()).fileName();
  const Status shown = status(card, live);
  entry.statusLabel = shown.label;
  entry.statusColor = shown.color;
  if (live)
    if (const std::optional<WorkGroup> group = store.userStores().groups.group(live->sessionId))
      entry.accent = ColorHex::color(group->colorHex);
  return entry;
}

}  // namespace

Status status(const CockpitSession& card, const std::optional<LiveSession>& live) {
  auto row = [](const char* key, const Theme::DynamicColor& color) {
    return Status{localized(QString::fromLatin1(key)), color()};
  };
  if (card.program().isShell()) return row("Cockpit Picker Idle", Theme::Colors::textTertiary);
  if (!live || !live->status) return row("Cockpit Picker Starting", Theme::Colors::cancel);
  switch (*live->status) {
    case LiveSession::Status::busy: return row("Cockpit Picker Busy", Theme::Colors::allow);
    case LiveSession::Status::waiting: return row("Cockpit Picker Waiting", Theme::Colors::always);
    case LiveSession::Status::idle:
    case LiveSession::Status::shell: break;
  }
  return row("Cockpit Picker Idle", Theme::Colors::textTertiary);
}

QList<CockpitPickerEntry> build(const CockpitStore& store) {
  QList<CockpitPickerEntry> entries;
  int number = 1;
  for (const WorkGroup& group : store.typing().sendableGroups()) entries.append(groupEntry(store, group, number++));
  for (const CockpitSession* card : store.registry().sessions())
    if (card->state().kind == CockpitSession::State::Kind::running) entries.append(cardEntry(store, *card, number++));
  return entries;
}

}  // namespace CockpitPickerEntries
