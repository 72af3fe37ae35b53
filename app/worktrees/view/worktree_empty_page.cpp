#include "worktrees/view/worktree_empty_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "tendrel/ambrel_config.h"
#include "tendrel/tendrel_preflight_request.h"
#include "worktrees/workspace_store.h"

namespace {

QIcon emptyPageSymbol(const QString& name, const QColor& color) {
  constexpr int kSide = 14;
  QPixmap pixmap(kSide * 2, kSide * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, name, QRectF(0, 0, kSide, kSide), color);
  return QIcon(pixmap);
}

}  // namespace

WorktreeEmptyPage::WorktreeEmptyPage(CardBirths* births, CockpitLayoutState* layout, WorkspaceStore* workspaces,
                                     QWidget* parent)
    : QWidget(parent), births_(births), layout_(layout), workspaces_(workspaces) {
  setObjectName(QStringLiteral("emptyWorktree"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->addStretch(1);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(13));
  title->setObjectName(QStringLiteral("emptyTitle"));
  title->setText(localized(QStringLiteral("Workbench Empty Worktree")));
  PlainLabel::setTextColor(title, Theme::Colors::textSecondary());
  QLabel* hint = PlainLabel::create(this, DisplayFonts::system(11));
  hint->setText(localized(QStringLiteral("Workbench Empty Worktree Hint")));
  hint->setWordWrap(true);
  PlainLabel::setTextColor(hint, Theme::Colors::textTertiary());
  for (QLabel* label : {title, hint}) {
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  const auto button = [&](const QString& name, const QString& symbol, const QString& key) {
    auto* made = new QPushButton(emptyPageSymbol(symbol, palette.color(QPalette::ButtonText)), localized(key), this);
    made->setObjectName(name);
    made->setFont(DisplayFonts::system(11));
    buttons->addWidget(made);
    return made;
  };
  agent_ = button(QStringLiteral("startAgent"), QStringLiteral("sparkle"), QStringLiteral("Navigator New Session Agent"));
  agent_->setAutoDefault(false);
  tendrel_ = button(QStringLiteral("startTendrel"), QStringLiteral("figure.child.circle.fill"),
                    QStringLiteral("Navigator New Session Tendrel"));
  shell_ = button(QStringLiteral("startShell"), QStringLiteral("terminal"), QStringLiteral("Navigator New Session Shell"));
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(1);
  connect(agent_, &QPushButton::clicked, this, [this] { startInWorktree(CockpitPrefs::Program::agent); });
  connect(tendrel_, &QPushButton::clicked, this, &WorktreeEmptyPage::startSupervisedInWorktree);
  connect(shell_, &QPushButton::clicked, this, [this] { startInWorktree(CockpitPrefs::Program::shell); });
}

std::optional<QUuid> WorktreeEmptyPage::startIn(CardBirths& births, CockpitLayoutState& layout, WorkspaceStore& workspaces,
                                                const QString& folder, CockpitPrefs::Program program) {
  const CockpitSession* card = births.openCardIn(folder, program);
  if (!card) return std::nullopt;
  const QUuid id = card->id();
  workspaces.focusSession(id);
  layout.enterFullView(id);
  return id;
}

void WorktreeEmptyPage::startInWorktree(CockpitPrefs::Program program) {
  if (!worktreePath_ || !births_ || !layout_ || !workspaces_) return;
  startIn(*births_, *layout_, *workspaces_, *worktreePath_, program);
}

void WorktreeEmptyPage::startSupervisedInWorktree() {
  if (!worktreePath_ || !births_) return;
  births_->setPendingPreflight(TendrelPreflightRequest{*worktreePath_, AmbrelConfig::standard()});
}
