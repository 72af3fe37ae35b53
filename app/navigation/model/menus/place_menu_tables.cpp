#include "navigation/model/menus/place_menu_tables.h"

#include "kit/localization_manager.h"
#include "kit/text/shell_words.h"

namespace {

NavigatorMenuEntry placeEntry(const QString& key, std::function<void()> run) {
  return NavigatorMenuEntry::action(key, localized(key), std::move(run));
}

NavigatorMenuEntry destructiveEntry(const QString& key, std::function<void()> run) {
  NavigatorMenuEntry entry = placeEntry(key, std::move(run));
  entry.destructive = true;
  return entry;
}

std::optional<NavigatorMenuEntry> vaultSubmenu(const ProjectMenuFacts& facts, const ProjectMenuActions& actions) {
  if (facts.vaults.isEmpty()) return std::nullopt;
  QList<NavigatorMenuEntry> toggles;
  for (const ProjectMenuFacts::Vault& vault : facts.vaults) {
    NavigatorMenuEntry toggle;
    toggle.kind = NavigatorMenuEntry::Kind::toggle;
    toggle.key = vault.id;
    toggle.title = vault.name;
    toggle.checked = vault.on;
    const QString id = vault.id;
    const auto run = actions.toggleVault;
    toggle.run = [run, id](bool on) { if (run) run(id, on); };
    toggles.append(toggle);
  }
  const QString key = QStringLiteral("Project Vaults Menu");
  return NavigatorMenuEntry::group(NavigatorMenuEntry::Kind::submenu, key, localized(key), toggles);
}

}  // namespace

QList<NavigatorMenuEntry> PlaceMenuTables::projectEntries(const ProjectMenuFacts& facts,
                                                          const ProjectMenuActions& actions) {
  QList<NavigatorMenuEntry> menu;
  if (!facts.folderOnly) {
    menu.append(placeEntry(QStringLiteral("Navigator New Worktree"), actions.newWorktree));
    if (facts.hasManualOrder) menu.append(placeEntry(QStringLiteral("Navigator Manual Order Reset"), actions.resetOrder));
    menu.append(NavigatorMenuEntry::divider());
    menu.append(placeEntry(facts.pinned ? QStringLiteral("Navigator Unpin Project") : QStringLiteral("Navigator Pin Project"),
                           actions.togglePin));
    menu.append(NavigatorMenuEntry::divider());
    menu.append(placeEntry(QStringLiteral("Source Control AI Settings Title"), actions.commitSettings));
    menu.append(placeEntry(QStringLiteral("Worktree Hooks Configure"), actions.hookSettings));
    menu.append(NavigatorMenuEntry::divider());
  }
  if (std::optional<NavigatorMenuEntry> vaults = vaultSubmenu(facts, actions)) menu.append(*vaults);
  menu.append(NavigatorMenuEntry::divider());
  menu.append(destructiveEntry(QStringLiteral("Navigator Remove Project"), actions.remove));
  return menu;
}

QList<NavigatorMenuEntry> PlaceMenuTables::worktreeEntries(const WorktreeMenuFacts& facts,
                                                           const WorktreeMenuActions& actions) {
  QList<NavigatorMenuEntry> menu;
  menu.append(placeEntry(QStringLiteral("Navigator New Session Agent"), actions.newAgent));
  menu.append(placeEntry(QStringLiteral("Navigator New Session Shell"), actions.newShell));
  NavigatorMenuEntry tendrel = placeEntry(QStringLiteral("Navigator New Session Tendrel"), actions.newTendrel);
  tendrel.enabled = facts.offersTendrel;
  menu.append(tendrel);
  if (facts.canBranchFromHere)
    menu.append(placeEntry(QStringLiteral("Navigator New Worktree From Here"), actions.newWorktreeFromHere));
  menu.append(NavigatorMenuEntry::divider());
  menu.append(placeEntry(QStringLiteral("Worktree Rename"), actions.rename));
  if (facts.hasAlias) menu.append(placeEntry(QStringLiteral("Worktree Rename Clear"), actions.clearAlias));
  NavigatorMenuEntry openIn;
  openIn.kind = NavigatorMenuEntry::Kind::openIn;
  openIn.key = QStringLiteral("Open In Menu");
  openIn.title = localized(openIn.key);
  openIn.path = facts.path;
  menu.append(openIn);
  menu.append(placeEntry(QStringLiteral("Worktree Reveal"), actions.reveal));
  menu.append(placeEntry(QStringLiteral("Worktree Copy Path"), actions.copyPath));
  if (facts.branch && !facts.branch->isEmpty())
    menu.append(placeEntry(QStringLiteral("Worktree Copy Merge Command"), actions.copyMergeCommand));
  if (facts.removable) {
    const auto remove = actions.remove;
    menu.append(NavigatorMenuEntry::divider());
    menu.append(destructiveEntry(QStringLiteral("Worktree Remove"), [remove] { if (remove) remove(false); }));
    menu.append(destructiveEntry(QStringLiteral("Worktree Remove With Branch"), [remove] { if (remove) remove(true); }));
  }
  return menu;
}

QString PlaceMenuTables::mergeCommand(const QString& branch) {
  return QStringLiteral("git merge ") + ShellWords::quote(branch);
}
