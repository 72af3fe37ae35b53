#include "card/view/controls/card_header_controls.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>

#include "alerts/view/card_megaphone_button.h"
#include "card/card_overflow_rule.h"
#include "card/card_vault_resolver.h"
#include "card/cockpit_session.h"
#include "card/view/controls/card_apply_button.h"
#include "card/view/controls/card_bar_menu_button.h"
#include "card/view/controls/card_fork_controls.h"
#include "card/view/controls/card_link_badge.h"
#include "card/view/controls/card_link_badges_log.h"
#include "card/view/controls/card_link_menus.h"
#include "card/view/controls/card_megaphone_items.h"
#include "card/view/controls/card_overflow_menu.h"
#include "card/view/controls/card_review_menu.h"
#include "card/view/controls/card_scratchpad_bar.h"
#include "card/view/controls/card_vault_menu.h"
#include "card/view/model_menu/card_model_menu_binding.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_review.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_settings.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

CardHeaderControls::CardHeaderControls(CockpitSession* session, const CardViewParts& parts, QWidget* header)
    : QObject(header), session_(session), parts_(parts) {
  const UserStores* stores = parts_.registry ? &parts_.registry->userStores() : (session_ ? session_->userStores() : nullptr);
  resolver_ = new CardVaultResolver(session_, stores, this);
  vaultMenu_ = new CardVaultMenu(session_, parts_.settings, resolver_, this);
  forks_ = new CardForkControls(session_, parts_.forks, parts_.live, parts_.registry, header);
  megaphone_ = new CardMegaphoneItems(session_, parts_.finishNotices, parts_.registry, this);
  buildBarGroup(header);
  buildStrip(header);
  buildWindowControls(header);
  connectInputs();
}

void CardHeaderControls::buildBarGroup(QWidget* header) {
  barGroup_ = new QWidget(header);
  auto* row = new QHBoxLayout(barGroup_);
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(4);
  if (session_ && session_->program().isAgent()) {
    bell_ = new CardMegaphoneButton(session_, parts_.finishNotices, Theme::Colors::textTertiary(), barGroup_);
    bell_->fillChannels = [this](QMenu* menu) { megaphone_->fill(menu); };
    bell_->setChoice(megaphone_->choice());
    row->addWidget(bell_);
  }
  scratchpadBar_ = new CardScratchpadBar(session_, barGroup_);
  scratchpadBar_->onOpenNotes = [this] { if (onOpenNotes) onOpenNotes(); };
  scratchpadBar_->onCapture = [this](const QString& text) { if (onCapture) onCapture(text); };
  row->addWidget(scratchpadBar_);
}

void CardHeaderControls::buildStrip(QWidget* header) {
  strip_ = new QWidget(header);
  auto* row = new QHBoxLayout(strip_);
  row->setContentsMargins(0, 0, 12, 0);
  row->setSpacing(8);
  vaultApply_ = new CardApplyButton(CardApplyButton::Form::full, strip_);
  vaultApply_->onClick = [this] { if (onApply) onApply(); };
  row->addWidget(vaultApply_);
  keyMenu_ = new CardBarMenuButton(QStringLiteral("key"), 9, strip_);
  keyMenu_->fill = [this](QMenu* menu) { vaultMenu_->fill(menu); };
  row->addWidget(keyMenu_);
  if (!session_ || !session_->program().isAgent()) return;
  modelMenu_ = new CardModelMenuButton(strip_);
  modelBinding_ = new CardModelMenuBinding(session_, parts_.settings, resolver_, modelMenu_);
  modelBinding_->onShownChanged = [this] { schedule(); };
  row->addWidget(modelMenu_);
  reviewMenu_ = new CardBarMenuButton(QStringLiteral("eyeglasses"), 9, strip_);
  reviewMenu_->setLook(Theme::Colors::textTertiary(), localized(QStringLiteral("Cockpit Ask Review")));
  reviewMenu_->fill = [this](QMenu* menu) {
    CardReviewMenu::fill(menu, session_, parts_.reviewers, parts_.titles, parts_.review);
  };
  row->addWidget(reviewMenu_);
  inputMenu_ = new CardLinkBadge(QStringLiteral("arrow.down"), strip_);
  inputMenu_->fill = [this](QMenu* menu) {
    CardLinkMenus::fillInput(menu, session_, parts_.registry, parts_.links, parts_.layout, parts_.titles);
  };
  row->addWidget(inputMenu_);
  linkDivider_ = HairlineDivider::make(strip_, Qt::Vertical);
  linkDivider_->setFixedHeight(12);
  row->addWidget(linkDivider_);
  outputMenu_ = new CardLinkBadge(QStringLiteral("arrow.up"), strip_);
  outputMenu_->fill = [this](QMenu* menu) { CardLinkMenus::fillOutput(menu, session_, parts_.registry, parts_.links, parts_.titles); };
  row->addWidget(outputMenu_);
  linksLog_ = new CardLinkBadgesLog(session_, parts_.live, inputMenu_, outputMenu_, strip_);
}

void CardHeaderControls::buildWindowControls(QWidget* header) {
  compactApply_ = new CardApplyButton(CardApplyButton::Form::compact, header);
  compactApply_->onClick = [this] { if (onApply) onApply(); };
  forkMenu_ = new CardBarMenuButton(QStringLiteral("arrow.triangle.branch"), 9, header);
  forkMenu_->setFixedSize(23, 23);
  forkMenu_->fill = [this](QMenu* menu) { forks_->fill(menu); };
  watchButton(QStringLiteral("fork"), forkMenu_);
}

void CardHeaderControls::watchButton(const QString& field, QWidget* button) {
  if (linksLog_) linksLog_->watchButton(field, button);
}

void CardHeaderControls::connectInputs() {
  connect(resolver_, &CardVaultResolver::resolvedAgain, this, &CardHeaderControls::schedule);
  if (session_) {
    connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == u"state" || property == u"hasSelection" || property == u"isDeferred") schedule();
    });
  }
  if (!parts_.present()) return;
  connect(parts_.links.data(), &CardLinks::linksChanged, this, &CardHeaderControls::schedule);
  connect(parts_.live.data(), &LiveMatching::forkableChanged, this, &CardHeaderControls::schedule);
  connect(parts_.reviewers.data(), &CardReviewers::addressableChanged, this, &CardHeaderControls::schedule);
  connect(parts_.finishNotices.data(), &FinishNotices::notifyChannelsChanged, this, &CardHeaderControls::schedule);
}

void CardHeaderControls::schedule() {
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    if (onInputsChanged) onInputsChanged();
  });
}

bool CardHeaderControls::needsRestart() const {
  if (!session_ || session_->state().kind != CockpitSession::State::Kind::running || !session_->appliedFingerprint())
    return false;
  return resolver_->resolution().outcome.fingerprint() != *session_->appliedFingerprint();
}

bool CardHeaderControls::podeRevisar() const {
  return session_ && parts_.reviewers && session_->program().isAgent() && parts_.reviewers->podeRevisar(*session_);
}

void CardHeaderControls::refresh(const Look& look) {
  if (!session_ || !parts_.present()) return;
  const bool wide = look.wide;
  const bool tiny = look.tiny;
  const bool supervised = look.supervised;
  const bool restart = needsRestart();
  if (bell_) bell_->setIdleTint(look.tertiary);
  if (bell_) bell_->setVisible(!tiny);
  scratchpadBar_->setVisible(!tiny && !supervised);
  scratchpadBar_->refresh();
  barGroup_->setVisible(!tiny && (bell_ || !supervised));
  vaultApply_->setVisible(restart);
  const bool vaults = vaultMenu_->hasChoices();
  keyMenu_->setVisible(vaults);
  keyMenu_->setLook(vaultMenu_->tint(), localized(QStringLiteral("Cockpit Vault Menu Help")));
  if (modelMenu_) {
    modelMenu_->setVisible(modelBinding_->value().shown());
    reviewMenu_->setVisible(podeRevisar());
    refreshLinks();
  }
  strip_->setVisible(wide && (restart || vaults || modelMenu_));
  compactApply_->setVisible(!wide && restart);
  forkMenu_->setVisible(!tiny && forks_->forkable());
  forkMenu_->setLook(look.secondary, localized(QStringLiteral("Cockpit Fork")));
}

void CardHeaderControls::refreshLinks() {
  const CardLinks& links = *parts_.links;
  const int in = int(links.upstream(session_->id()).size());
  const int out = int(links.downstream(session_->id()).size());
  const bool inChanged = inputMenu_->setCount(in);
  inputMenu_->setLook(in > 0 ? QColor(Theme::Colors::accent()) : QColor(Theme::Colors::textTertiary()),
                      CardLinkMenus::inputHelp(*session_, links, *parts_.titles));
  const bool outChanged = outputMenu_->setCount(out);
  outputMenu_->setLook(out > 0 ? QColor(Theme::Colors::accent()) : QColor(Theme::Colors::textTertiary()),
                       CardLinkMenus::outputHelp(*session_, links, *parts_.titles));
  if (inChanged || outChanged) linksLog_->schedule();
}

bool CardHeaderControls::temOverflow(bool tiny, bool favoriteKey, bool renameTarget) const {
  if (!session_ || !parts_.present()) return false;
  const CardOverflowRule::Inputs inputs{tiny, favoriteKey, renameTarget,
                                        session_->program().isShell(), needsRestart(), vaultMenu_->hasChoices()};
  return CardOverflowRule::temOverflow(inputs);
}

void CardHeaderControls::fillOverflow(QMenu* menu, CardOverflowMenu::Entries entries) const {
  if (!session_ || !parts_.present()) return;
  entries.shell = session_->program().isShell();
  entries.needsRestart = needsRestart();
  entries.vaultsAvailable = vaultMenu_->hasChoices();
  entries.podeRevisar = podeRevisar();
  entries.forkable = forks_->forkable();
  entries.hasSelection = session_->hasSelection();
  QPointer<const CardHeaderControls> self(this);
  QPointer<CardScratchpadBar> bar(scratchpadBar_);
  entries.openNotes = [bar] { if (bar) bar->abrirNotas(); };
  entries.capture = [bar] { if (bar) bar->capturarSelecao(); };
  entries.apply = onApply;
  entries.notify = [self](QMenu* submenu) { if (self) self->megaphone_->fill(submenu); };
  entries.vaults = [self](QMenu* submenu) { if (self) self->vaultMenu_->fill(submenu); };
  if (modelBinding_) entries.model = [self](QMenu* into) { if (self) self->modelBinding_->addCompactMenu(into); };
  entries.review = [self](QMenu* submenu) {
    if (self) CardReviewMenu::fill(submenu, self->session_, self->parts_.reviewers, self->parts_.titles, self->parts_.review);
  };
  entries.input = [self](QMenu* submenu) {
    if (self) CardLinkMenus::fillInput(submenu, self->session_, self->parts_.registry, self->parts_.links, self->parts_.layout,
                                        self->parts_.titles);
  };
  entries.output = [self](QMenu* submenu) {
    if (self) CardLinkMenus::fillOutput(submenu, self->session_, self->parts_.registry, self->parts_.links, self->parts_.titles);
  };
  entries.forks = [self](QMenu* into) { if (self) self->forks_->fill(into); };
  CardOverflowMenu::fill(menu, entries);
}
