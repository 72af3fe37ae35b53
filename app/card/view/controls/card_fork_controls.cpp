#include "card/view/controls/card_fork_controls.h"

#include <QMenu>
#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/controls/card_control_toast.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_identity.h"
#include "worktrees/repo_queries.h"
#include "worktrees/view/fork_worktree_sheet.h"

CardForkControls::CardForkControls(CockpitSession* session, CardForks* forks, LiveMatching* live, CardRegistry* registry,
                                   QWidget* card)
    : QObject(card), session_(session), forks_(forks), live_(live), registry_(registry), card_(card) {}

CardForkControls::~CardForkControls() { closeSheet(); }

bool CardForkControls::forkable() const { return session_ && live_ && live_->forkable().contains(session_->id()); }

namespace {

// Where the same-folder fork lies once the menu shows ("card_fork_menu"), so that a desktop test can
// choose it as a person would.
void logForkMenuShown(QMenu* menu, QAction* sameFolder, const QString& card) {
  QTimer::singleShot(0, menu, [menu, sameFolder = QPointer<QAction>(sameFolder), card] {
    if (!menu->isVisible() || !sameFolder) return;
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(sameFolder).center());
    DebugLog::event(QStringLiteral("card_fork_menu"),
                    {{QStringLiteral("card"), card}, {QStringLiteral("sameFolder"), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())}});
  });
}

}  // namespace

void CardForkControls::fill(QMenu* menu) const {
  if (!session_ || !live_) return;
  QPointer<CardForkControls> self(const_cast<CardForkControls*>(this));
  QAction* sameFolder =
      menu->addAction(localized(QStringLiteral("Cockpit Fork Same Folder")), menu, [self] { if (self) self->bifurcar(); });
  logForkMenuShown(menu, sameFolder, session_->id().toString(QUuid::WithoutBraces));
  const bool canWorktree = forkable() && RepoIdentity::shared().isRepo(live_->liveCwd(*session_));
  QAction* worktree = menu->addAction(
      localized(canWorktree ? QStringLiteral("Cockpit Fork Worktree") : QStringLiteral("Cockpit Fork Worktree Blocked")), menu,
      [self] { if (self) self->prepararForkWorktree(); });
  worktree->setEnabled(canWorktree);
}

void CardForkControls::bifurcar() const {
  if (!session_ || !forks_) return;
  if (CockpitSession* fork = forks_->fork(*session_))
    CardControlToast::success(localizedFormat(QStringLiteral("Cockpit Forked"), {fork->requestedName()}));
}

void CardForkControls::prepararForkWorktree() {
  if (!session_ || !live_ || probing_) return;
  const QString folder = live_->liveCwd(*session_);
  const auto live = live_->resolved().constFind(session_->id());
  const std::optional<QString> sessionId =
      live == live_->resolved().cend() ? std::nullopt : std::optional<QString>(live->sessionId);
  const QString name = CardTitles::displayName(sessionId, session_->requestedName());
  probing_ = true;
  QPointer<CardForkControls> self(this);
  GitWorktrees::offload(
      this, [folder] { return GitWorktrees::probe(folder); },
      [self, folder, name](const RepoProbe& probe) {
        if (!self) return;
        self->probing_ = false;
        self->probed(folder, name, probe.repo() ? std::optional<GitRepo>(*probe.repo()) : std::nullopt);
      });
}

bool CardForkControls::cardStillOpen() const {
  return session_ && registry_ && registry_->card(session_->id()) == session_.data();
}

std::optional<QString> CardForkControls::baseBranch(const GitRepo& repo, const QString& folder) {
  const QString wanted = Paths::canonical(folder);
  for (const GitWorktree& worktree : repo.worktrees)
    if (Paths::canonical(worktree.path) == wanted) return worktree.branch;
  return std::nullopt;
}

void CardForkControls::probed(const QString& folder, const QString& name, const std::optional<GitRepo>& repo) {
  if (!cardStillOpen()) return;
  if (!repo) {
    CardControlToast::error(localizedFormat(QStringLiteral("Worktrees Not Repo"), {folder}));
    return;
  }
  const std::optional<QString> base = baseBranch(*repo, folder);
  if (!base) {
    CardControlToast::error(localized(QStringLiteral("Fork Worktree No Base")));
    return;
  }
  openSheet(ForkAlvo{session_, *repo, *base, name});
}

void CardForkControls::openSheet(const ForkAlvo& alvo) {
  closeSheet();
  if (!card_) return;
  forkAlvo_ = alvo;
  auto* sheet = new ForkWorktreeSheet(alvo.nomeExibido, alvo.repo, alvo.base, card_->window());
  sheet->setWindowModality(Qt::WindowModal);
  sheet_ = sheet;
  // The answers come from inside the sheet's own calls: closing it hides it and deletes it
  // later, so the callbacks outlive the call that runs them; an answer of a sheet already
  // replaced or closed does nothing.
  QPointer<CardForkControls> self(this);
  QPointer<ForkWorktreeSheet> shown(sheet);
  sheet->onCancel = [self, shown] { if (self && self->sheet_ == shown) self->closeSheet(); };
  sheet->onFork = [self, shown](const QString& branch) {
    if (!self || self->sheet_ != shown || !self->forkAlvo_) return;
    const ForkAlvo alvo = *self->forkAlvo_;
    self->closeSheet();
    if (alvo.sessao && self->forks_ && self->cardStillOpen())
      self->forks_->forkIntoWorktree(*alvo.sessao, branch, alvo.base, alvo.repo.mainRoot);
  };
  sheet->open();
}

void CardForkControls::closeSheet() {
  forkAlvo_.reset();
  if (ForkWorktreeSheet* sheet = sheet_) {
    sheet_ = nullptr;
    sheet->hide();
    sheet->deleteLater();
  }
}
