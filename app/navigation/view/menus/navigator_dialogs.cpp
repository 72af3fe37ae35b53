#include "navigation/view/menus/navigator_dialogs.h"

#include <QPushButton>

#include "card/cockpit_session.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "groups/group_names.h"
#include "groups/work_group_store.h"
#include "teams/view/group_name_sheet.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/toaster.h"
#include "navigation/view/menus/navigator_name_sheet.h"
#include "navigation/view/menus/navigator_sheet_slot.h"
#include "scm/commit_message/view/commit_message_ai_sheet.h"
#include "vault/user_stores.h"
#include "worktrees/view/worktree_hooks_sheet.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/workspace_store.h"

namespace {

bool startingOrRunning(const CockpitSession& card) {
  return card.state().kind != CockpitSession::State::Kind::exited;
}

}  // namespace

NavigatorDialogs::NavigatorDialogs(NavigatorMenuContext context, QObject* parent)
    : QObject(parent), context_(std::move(context)),
      closeSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      projectSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      workspaceSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      settingsSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      nameSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)) {
  if (context_.cockpit.present()) {
    removal_ = std::make_unique<WorktreeRemoveConfirmationModifier>(context_.sidebar, *context_.cockpit.registry,
                                                                     *context_.cockpit.live);
    removal_->onRemoved = [this] { if (context_.refreshWorktrees) context_.refreshWorktrees(); };
    removal_->onRevealSession = [this](const QUuid& id) {
      if (!context_.cockpit.present()) return;
      context_.cockpit.stores->workspaces.focusSession(id);
      context_.cockpit.layout->enterFullView(id);
    };
  }
}

NavigatorDialogs::~NavigatorDialogs() = default;

QDialog* NavigatorDialogs::shown(int slot) const {
  const NavigatorSheetSlot* slots[] = {closeSlot_.get(), projectSlot_.get(), workspaceSlot_.get(),
                                       settingsSlot_.get(), nameSlot_.get()};
  return slot >= 0 && slot < 5 ? slots[slot]->shown() : nullptr;
}

ConfirmationSheet* NavigatorDialogs::confirmation(const QString& title, const QString& message) {
  auto* box = new ConfirmationSheet(context_.sidebar ? context_.sidebar->window() : nullptr);
  box->setText(title);
  box->setInformativeText(message);
  return box;
}

// ---- close or sleep

void NavigatorDialogs::closeFromMenu(CockpitSession& card) {
  if (startingOrRunning(card)) return askClose(card.id());
  closeNavigatorSession(card);
}

void NavigatorDialogs::askClose(const QUuid& cardId) {
  if (!context_.cockpit.menusPresent()) return;
  CockpitSession* card = context_.cockpit.registry->card(cardId);
  if (!card) return;
  closeSessionTarget_ = cardId;
  const bool shell = card->program().isShell();
  ConfirmationSheet* box = confirmation(localizedFormat(QStringLiteral("Cockpit Close Confirm Title"), {closeSessionDisplayName(*card)}),
                                  localized(shell ? QStringLiteral("Session Sleep Confirm Message Shell")
                                                  : QStringLiteral("Session Sleep Confirm Message")));
  box->setObjectName(QStringLiteral("closeSessionDialog"));
  QPushButton* sleep = box->addButton(localized(shell ? QStringLiteral("Session Sleep Confirm Action Shell")
                                                      : QStringLiteral("Session Sleep Confirm Action")),
                                      ConfirmationSheet::Role::accept);
  QPushButton* close = box->addButton(localized(shell ? QStringLiteral("Cockpit Close Confirm Action Shell")
                                                      : QStringLiteral("Cockpit Close Confirm Action")),
                                      ConfirmationSheet::Role::destructive);
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  sleep->setObjectName(QStringLiteral("sleep"));
  close->setObjectName(QStringLiteral("close"));
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(box, &ConfirmationSheet::buttonClicked, this, [this, cardId, sleep, close](QAbstractButton* button) {
    closeSessionTarget_.reset();
    CockpitSession* card = context_.cockpit.menusPresent() ? context_.cockpit.registry->card(cardId) : nullptr;
    if (!card) return;
    if (button == sleep) context_.cockpit.lifecycle->sleep(*card);
    if (button == close) closeNavigatorSession(*card);
  });
  closeSlot_->show(box, [this] { closeSessionTarget_.reset(); });
}

void NavigatorDialogs::closeNavigatorSession(CockpitSession& card) {
  if (!context_.cockpit.menusPresent()) return;
  if (card.parentSessionId())
    context_.cockpit.lifecycle->closeChildTerminal(card);
  else
    context_.cockpit.lifecycle->close(card);
}

QString NavigatorDialogs::closeSessionDisplayName(const CockpitSession& card) const {
  if (!context_.cockpit.present()) return card.requestedName();
  const QHash<QUuid, LiveSession>& resolved = context_.cockpit.live->resolved();
  const auto live = resolved.constFind(card.id());
  QString name = context_.cockpit.titles->titles().value(card.id());
  if (name.isEmpty() && live != resolved.constEnd() && live->name) name = *live->name;
  if (name.isEmpty() && card.localName()) name = *card.localName();
  if (name.isEmpty()) name = card.requestedName();
  if (live == resolved.constEnd()) return name;
  return CardTitles::displayName(live->sessionId, name);
}

// ---- removals

void NavigatorDialogs::askRemoveProject(const WorkspaceProject& project) {
  ConfirmationSheet* box = confirmation(localizedFormat(QStringLiteral("Navigator Remove Project Confirm Title"), {project.name}),
                                  localized(QStringLiteral("Navigator Remove Project Confirm Message")));
  box->setObjectName(QStringLiteral("removeProjectDialog"));
  QPushButton* remove = box->addButton(localized(QStringLiteral("Navigator Remove Project")), ConfirmationSheet::Role::destructive);
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  remove->setObjectName(QStringLiteral("remove"));
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  const QString id = project.id;
  connect(remove, &QPushButton::clicked, this, [this, id] {
    context_.cockpit.stores->workspaces.removeProject(id);
    if (context_.refreshWorktrees) context_.refreshWorktrees();
  });
  projectSlot_->show(box, {});
}

void NavigatorDialogs::askRemoveWorkspace(const AppWorkspace& workspace) {
  ConfirmationSheet* box = confirmation(localizedFormat(QStringLiteral("Navigator Remove Workspace Confirm Title"), {workspace.name}),
                                  localized(QStringLiteral("Navigator Remove Workspace Confirm Message")));
  box->setObjectName(QStringLiteral("removeWorkspaceDialog"));
  QPushButton* remove = box->addButton(localized(QStringLiteral("Navigator Remove Workspace")), ConfirmationSheet::Role::destructive);
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  remove->setObjectName(QStringLiteral("remove"));
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  const QString id = workspace.id;
  connect(remove, &QPushButton::clicked, this, [this, id] {
    context_.cockpit.stores->workspaces.removeWorkspace(id);
    if (context_.refreshWorktrees) context_.refreshWorktrees();
  });
  workspaceSlot_->show(box, {});
}

void NavigatorDialogs::presentRemoval(const WorktreeRemoveRequest& request) {
  if (removal_) removal_->setRequest(request);
}

// ---- repository settings

void NavigatorDialogs::presentCommitSettings(const NavigatorRepoConfigTarget& target) {
  settingsSlot_->show(new CommitMessageAISheet(target.mainRoot, target.repoName, {}, nullptr), {});
}

void NavigatorDialogs::presentHooks(const NavigatorRepoConfigTarget& target) {
  settingsSlot_->show(new WorktreeHooksSheet(target.mainRoot, target.repoName, nullptr), {});
}

// ---- name sheets

NavigatorNameSheet* NavigatorDialogs::nameSheet(const QString& titleKey, const QString& confirmKey, QString* draft) {
  auto* sheet = new NavigatorNameSheet(titleKey, confirmKey, *draft);
  sheet->onDraft = [draft](const QString& text) { *draft = text; };
  sheet->onCancel = [this] { nameSlot_->dismiss(); };
  return sheet;
}

void NavigatorDialogs::renameSession(const SessionRenameTarget& target, const QString& draft) {
  renameSessionDraft_ = draft;
  renameSessionTarget_ = target;
  const bool shell = std::holds_alternative<SessionRenameTarget::Shell>(target.value);
  NavigatorNameSheet* sheet = nameSheet(shell ? QStringLiteral("Terminal Rename Title") : QStringLiteral("Session Rename Title"),
                                        QStringLiteral("Session Rename"), &renameSessionDraft_);
  sheet->setObjectName(QStringLiteral("renameSessionSheet"));
  sheet->onConfirm = [this] { confirmRenameSession(); };
  nameSlot_->show(sheet, [this] { renameSessionTarget_.reset(); });
}

void NavigatorDialogs::confirmRenameSession() {
  const QString name = renameSessionDraft_.trimmed();
  if (name.isEmpty() || !renameSessionTarget_) return;
  const SessionRenameTarget target = *renameSessionTarget_;
  renameSessionTarget_.reset();
  nameSlot_->dismiss();
  if (!context_.cockpit.present()) return;
  if (const auto* shell = std::get_if<SessionRenameTarget::Shell>(&target.value)) {
    CockpitSession* card = context_.cockpit.registry->card(shell->cardId);
    if (card && context_.cockpit.names->renameShell(*card, name))
      Toaster::shared().show(localized(QStringLiteral("Terminal Renamed")), Toaster::Style::success);
    return;
  }
  const QString sessionId = std::get<SessionRenameTarget::Conversation>(target.value).sessionId;
  const bool took = context_.cockpit.names->rename(sessionId, name);
  Toaster::shared().show(localized(took ? QStringLiteral("Session Renamed") : QStringLiteral("Session Nicknamed")),
                         Toaster::Style::success);
}

void NavigatorDialogs::openNewWorkspaceSheet() {
  if (!onCreateWorkspace) return;
  NavigatorNameSheet* sheet = nameSheet(QStringLiteral("Navigator New Workspace Title"),
                                        QStringLiteral("Navigator Create Project"), &newWorkspaceDraft_);
  sheet->onConfirm = [this] { createWorkspace(); };
  nameSlot_->show(sheet, {});
}

void NavigatorDialogs::createWorkspace() {
  if (newWorkspaceDraft_.trimmed().isEmpty()) return;
  const QString name = newWorkspaceDraft_;
  newWorkspaceDraft_.clear();
  nameSlot_->dismiss();
  onCreateWorkspace(name);
}

void NavigatorDialogs::openRenameWorkspaceSheet(const QString& id, const QString& draft) {
  if (!onRenameWorkspace) return;
  renameWorkspaceId_ = id;
  renameWorkspaceDraft_ = draft;
  NavigatorNameSheet* sheet = nameSheet(QStringLiteral("Navigator Rename Workspace"), QStringLiteral("Session Rename"),
                                        &renameWorkspaceDraft_);
  sheet->onConfirm = [this] { confirmRenameWorkspace(); };
  nameSlot_->show(sheet, [this] { renameWorkspaceId_.reset(); });
}

void NavigatorDialogs::confirmRenameWorkspace() {
  if (renameWorkspaceDraft_.trimmed().isEmpty() || !renameWorkspaceId_) return;
  const QString id = *renameWorkspaceId_;
  renameWorkspaceId_.reset();
  nameSlot_->dismiss();
  onRenameWorkspace(id, renameWorkspaceDraft_);
}

void NavigatorDialogs::openNewTeamSheet() {
  if (!onCreateTeam) return;
  // The sheet proposes a name no team has yet.
  QSet<QString> taken;
  for (const WorkGroup& group : context_.cockpit.stores->groups.groups()) taken.insert(group.name);
  newTeamDraft_ = GroupNames::suggest(taken);
  auto* sheet = new GroupNameSheet(
      {}, context_.cockpit.stores->groups,
      {[this] { return newTeamDraft_; }, [this](const QString& text) { newTeamDraft_ = text; }},
      [this] { nameSlot_->dismiss(); }, [this] { createTeam(); });
  nameSlot_->show(sheet, {});
}

void NavigatorDialogs::createTeam() {
  if (newTeamDraft_.trimmed().isEmpty()) return;
  const QString name = newTeamDraft_;
  newTeamDraft_.clear();
  nameSlot_->dismiss();
  onCreateTeam(name);
}
