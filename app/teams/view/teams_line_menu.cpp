#include "teams/view/teams_line_menu.h"

#include <QMenu>

#include "teams/session_state.h"
#include "teams/team_vaults.h"
#include "teams/teams_sidebar_actions.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_store.h"
#include "kit/text/outside_text.h"

namespace {

using LineKind = TeamsLine::Kind;

void addRowEntries(QMenu& menu, const TeamsLine& line, const TeamsLineMenu::Actions& actions) {
  if (line.cardId) {
    const QUuid id = *line.cardId;
    menu.addAction(localized(QStringLiteral("Sidebar Full View")), [actions, id] { actions.fullView(id); });
  }
  if (line.sessionId) {
    const std::optional<QString> id = line.sessionId;
    const QString name = line.text;
    menu.addAction(localized(QStringLiteral("Session Rename")), [actions, id, name] { actions.renameSession(id, name); });
  }
  if (!line.member || !line.sessionId) return;
  menu.addSeparator();
  const QString sessionId = *line.sessionId;
  menu.addAction(localized(QStringLiteral("Teams Remove From Team")), [actions, sessionId] { actions.removeFromTeam(sessionId); });
  if (!line.inativo) return;
  const QString key = line.key;
  menu.addAction(localized(line.canResume ? QStringLiteral("Teams Reopen") : QStringLiteral("Teams Open Fresh")),
                 [actions, key] { actions.reopen(key); });
}

void addVaults(QMenu& menu, const WorkGroup& group, const TeamsLineMenu::Actions& actions) {
  const QList<EnvVault> all = actions.vaults->vaults();
  const QList<EnvVault> candidates = TeamVaults::candidates(all);
  if (candidates.isEmpty()) return;
  QMenu* sub = menu.addMenu(localized(QStringLiteral("Team Vaults Menu")));
  WorkGroupStore* groups = actions.groups;
  for (const EnvVault& vault : candidates) {
    QAction* item = sub->addAction(OutsideText::menuText(vault.name));
    item->setCheckable(true);
    item->setChecked(TeamVaults::isOn(group, vault.id));
    const QString groupId = group.id;
    QObject::connect(item, &QAction::toggled, item, [groups, groupId, vault, all](bool on) {
      if (const auto current = groups->groupWithId(groupId))
        TeamsSidebarActions::toggleVault(*groups, *current, vault, on, all);
    });
  }
}

void addGroupEntries(QMenu& menu, const TeamsLine& line, const TeamsLineMenu::Actions& actions) {
  const QString id = line.groupId;
  menu.addAction(localized(QStringLiteral("Teams Rename")), [actions, id] { actions.renameGroup(id); });
  if (const auto group = actions.groups ? actions.groups->groupWithId(id) : std::nullopt) addVaults(menu, *group, actions);
  menu.addSeparator();
  menu.addAction(localized(QStringLiteral("Teams Delete")), [actions, id] { actions.deleteGroup(id); });
}

}  // namespace

namespace TeamsLineMenu {

void exec(const TeamsLine& line, const Actions& actions, const QPoint& at, QWidget* parent) {
  QMenu menu(parent);
  switch (line.kind) {
    case LineKind::member:
    case LineKind::session: addRowEntries(menu, line, actions); break;
    case LineKind::groupHeader: addGroupEntries(menu, line, actions); break;
    case LineKind::favorite: {
      const QString id = line.sessionId.value_or(QString());
      menu.addAction(localized(QStringLiteral("Session Unfavorite")), [actions, id] { actions.unfavorite(id); });
      break;
    }
    default: return;
  }
  if (!menu.isEmpty()) menu.exec(at);
}

QString help(const TeamsLine& line, TeamsLinePainter::Part part) {
  using Part = TeamsLinePainter::Part;
  // The program icon tells what the row runs, whatever the row's own help says.
  if (part == Part::program) {
    const QString key = TeamsLinePainter::programHelpKey(line.program);
    return key.isEmpty() ? QString() : localized(key);
  }
  switch (line.kind) {
    case LineKind::groupHeader:
      if (part == Part::colorDot) return localized(QStringLiteral("Teams Color"));
      if (part == Part::pencil) return localized(QStringLiteral("Teams Rename"));
      return {};
    case LineKind::favorite:
      if (part == Part::reopen)
        return localized(line.canResume ? QStringLiteral("Teams Reopen") : QStringLiteral("Favorites Not Resumable"));
      return line.help;
    case LineKind::member:
    case LineKind::session:
      if (part == Part::pencil) return localized(QStringLiteral("Sidebar Rename Session"));
      if (part == Part::reopen)
        return localized(line.canResume ? QStringLiteral("Teams Reopen") : QStringLiteral("Teams Open Fresh"));
      if (!line.cardId) return localized(QStringLiteral("Sidebar Session Closed Help"));
      return localized(line.selected ? QStringLiteral("Sidebar Full View Current") : QStringLiteral("Sidebar Full View Help"));
    default: return {};
  }
}

}  // namespace TeamsLineMenu
