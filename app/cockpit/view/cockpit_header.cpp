#include "cockpit/view/cockpit_header.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/segment_tints.h"
#include "kit/widgets/step_slider.h"
#include "kit/widgets/symbols.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_worktrees.h"
#include "tendrel/tendrel_preflight_request.h"
#include "cockpit/cockpit_layout_state.h"
#include "worktrees/view/worktree_empty_page.h"
#include "worktrees/workspace_store.h"
#include "kit/widgets/icon_button.h"
#include "teams/view/sidebar_button.h"
#include "kit/theme.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"

CockpitHeader::CockpitHeader(CockpitStore* store, std::optional<QString> worktreePath, bool shellChrome, QWidget* parent)
    : QWidget(parent), store_(store), worktreePath_(std::move(worktreePath)), shellChrome_(shellChrome) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(15, QFont::DemiBold));
  title->setObjectName(QStringLiteral("cockpitTitle"));
  title->setText(localized(QStringLiteral("Cockpit Title")));
  row->addWidget(title);
  if (!shellChrome_) buildTeamsToggle();
  startsRow_ = new QWidget(this);
  auto* starts = new QHBoxLayout(startsRow_);
  starts->setContentsMargins(0, 0, 0, 0);
  starts->setSpacing(12);
  row->addWidget(startsRow_);
  buildStartButtons();
  buildLayoutPicker(this);
  row->addStretch(1);
  backToGrid_ = new QPushButton(localized(QStringLiteral("Cockpit Back To Grid")), this);
  backToGrid_->setObjectName(QStringLiteral("backToGrid"));
  backToGrid_->setFlat(true);
  connect(backToGrid_, &QPushButton::clicked, this, [this] { if (store_) store_->layout().setFocused(std::nullopt); });
  row->addWidget(backToGrid_);
  connect(&store->layout(), &CockpitLayoutState::focusedChanged, this, &CockpitHeader::refresh);
  connect(&store->layout(), &CockpitLayoutState::layoutChanged, this, &CockpitHeader::refresh);
  connect(&store->layout(), &CockpitLayoutState::densityChanged, this, &CockpitHeader::refresh);
  refresh();
}

QString CockpitHeader::layoutSymbol(CockpitLayout layout) {
  switch (layout) {
    case CockpitLayout::one: return QStringLiteral("rectangle");
    case CockpitLayout::two: return QStringLiteral("rectangle.split.2x1");
    case CockpitLayout::four: return QStringLiteral("square.grid.2x2");
    case CockpitLayout::dynamic: return QStringLiteral("square.grid.3x3");
  }
  return {};
}

CockpitDensity CockpitHeader::densityForIndex(int index) {
  return CockpitGrid::densityFromRaw(index).value_or(CockpitDensity::four);
}

QAbstractButton* CockpitHeader::button(const QString& objectName) const {
  return findChild<QAbstractButton*>(objectName);
}

QPushButton* CockpitHeader::addStartButton(QWidget* row, const QString& name, const QString& key,
                                           const QString& helpKey, bool enabled, const QString& symbol) {
  auto* button = new QPushButton(localized(key), row);
  button->setObjectName(name);
  const QString help = helpKey.isEmpty() ? QString() : localized(helpKey);
  button->setToolTip(PlainTooltip::of(help));
  // A start whose sheet or store operation is not part of this build yet is shown disabled.
  button->setEnabled(enabled);
  // In a narrow window the start buttons give way before the layout controls do.
  button->setMinimumWidth(24);
  row->layout()->addWidget(button);
  starts_.append({button, localized(key), help, symbol, button->sizeHint().width()});
  return button;
}

namespace {

QIcon startSymbol(const QString& name, const QColor& color, qreal ratio) {
  constexpr int kSide = 16;
  QPixmap pixmap(QSize(kSide, kSide) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, name, QRectF(0, 0, kSide, kSide), color);
  return QIcon(pixmap);
}

}  // namespace

void CockpitHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitStartButtons();
}

// Labels while the row has room for all of them: the width the layout asks for now, with each
// start button's labelled width in place of its present one.
void CockpitHeader::fitStartButtons() {
  int labelled = layout()->sizeHint().width();
  for (const StartButton& start : starts_) labelled += start.labelledWidth - start.button->sizeHint().width();
  setCompact(width() < labelled);
}

void CockpitHeader::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  for (const StartButton& start : starts_) {
    start.button->setText(compact ? QString() : start.label);
    start.button->setIcon(compact ? startSymbol(start.symbol, palette().color(QPalette::ButtonText), devicePixelRatioF())
                                  : QIcon());
    QString tip = start.help;
    if (compact) tip = start.help.isEmpty() || start.help == start.label ? start.label : start.label + u'\n' + start.help;
    start.button->setToolTip(PlainTooltip::of(tip));
  }
}

// Shows and hides the Teams sidebar ("cockpit.groupSidebarOpen"), through the view; made the first
// time the header is standalone, just after the title.
void CockpitHeader::buildTeamsToggle() {
  teamsToggle_ = SidebarButton::make(QStringLiteral("sidebar.left"), localized(QStringLiteral("Teams Show")),
                                     Theme::Colors::textSecondary, this);
  teamsToggle_->setObjectName(QStringLiteral("teamsToggle"));
  connect(teamsToggle_, &QAbstractButton::clicked, this, [this] { if (onToggleTeams) onToggleTeams(); });
  static_cast<QHBoxLayout*>(layout())->insertWidget(1, teamsToggle_);
}

void CockpitHeader::setMode(const std::optional<QString>& worktreePath, bool shellChrome) {
  if (worktreePath == worktreePath_ && shellChrome == shellChrome_) return;
  const bool embeddedBefore = shellChrome_ && worktreePath_;
  worktreePath_ = worktreePath;
  shellChrome_ = shellChrome;
  if (!shellChrome_ && !teamsToggle_) buildTeamsToggle();
  if (teamsToggle_) teamsToggle_->setVisible(!shellChrome_);
  // The worktree's buttons read the path when clicked: only a change of kind rebuilds them.
  if (embeddedBefore == (shellChrome_ && worktreePath_)) return;
  for (const StartButton& start : std::as_const(starts_)) delete start.button;
  starts_.clear();
  const bool compact = compact_;
  compact_ = false;
  buildStartButtons();
  if (compact) setCompact(true);
  // The row's size hint counts the new buttons once the layouts have taken them in.
  startsRow_->layout()->invalidate();
  layout()->invalidate();
  fitStartButtons();
  QTimer::singleShot(0, this, [this] { fitStartButtons(); });
}

void CockpitHeader::buildStartButtons() {
  QWidget* row = startsRow_;
  if (shellChrome_ && worktreePath_) {
    QPushButton* agent = addStartButton(row, QStringLiteral("startAgentHere"), QStringLiteral("Navigator New Session Agent"),
                                        QStringLiteral("Navigator New Session Agent"), true, QStringLiteral("sparkle"));
    connect(agent, &QPushButton::clicked, this, [this] { openInWorktree(false); });
    QPushButton* tendrel = addStartButton(row, QStringLiteral("startTendrelHere"), QStringLiteral("Navigator New Session Tendrel"),
                                          QStringLiteral("Ambrel Mode New Help"), true, QStringLiteral("figure.child.circle.fill"));
    connect(tendrel, &QPushButton::clicked, this, [this] {
      if (store_ && worktreePath_) store_->births().setPendingPreflight(TendrelPreflightRequest{*worktreePath_, AmbrelConfig::standard()});
    });
    QPushButton* shell = addStartButton(row, QStringLiteral("startShellHere"), QStringLiteral("Navigator New Session Shell"),
                                        QStringLiteral("Navigator New Session Shell"), true, QStringLiteral("terminal"));
    connect(shell, &QPushButton::clicked, this, [this] { openInWorktree(true); });
    return;
  }
  QPushButton* session = addStartButton(row, QStringLiteral("newSession"), QStringLiteral("Cockpit New Session"), {}, true,
                                         QStringLiteral("plus"));
  connect(session, &QPushButton::clicked, this, [this] { if (store_) store_->births().newSession(AmbrelConfig::off()); });
  QPushButton* ambrel = addStartButton(row, QStringLiteral("newAmbrel"), QStringLiteral("Ambrel Mode New"),
                                       QStringLiteral("Ambrel Mode New Help"), true, QStringLiteral("figure.child.circle.fill"));
  connect(ambrel, &QPushButton::clicked, this, [this] { if (store_) store_->births().newSession(AmbrelConfig::standard()); });
  QPushButton* worktree = addStartButton(row, QStringLiteral("newWorktree"), QStringLiteral("Cockpit New Worktree"),
                                         QStringLiteral("Cockpit New Worktree Help"), true, QStringLiteral("square.stack.3d.up"));
  connect(worktree, &QPushButton::clicked, this, [this] { if (store_) store_->worktrees().newWorktree(); });
  QPushButton* shell = addStartButton(row, QStringLiteral("newShell"), QStringLiteral("Terminal"),
                                      QStringLiteral("Cockpit New Shell Help"), true, QStringLiteral("terminal"));
  connect(shell, &QPushButton::clicked, this, [this] { if (store_) store_->births().newShell(); });
}

void CockpitHeader::openInWorktree(bool shell) {
  if (!store_ || !worktreePath_) return;
  WorktreeEmptyPage::startIn(store_->births(), store_->layout(), store_->userStores().workspaces, *worktreePath_,
                             shell ? CockpitPrefs::Program::shell : CockpitPrefs::Program::agent);
}

void CockpitHeader::buildLayoutPicker(QWidget* row) {
  gridControls_ = new QWidget(row);
  auto* controls = new QHBoxLayout(gridControls_);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(12);
  auto* picker = new QWidget(gridControls_);
  picker->setObjectName(QStringLiteral("layoutPicker"));
  picker->setFixedWidth(210);
  picker->setToolTip(localized(QStringLiteral("Cockpit Layout")));
  auto* segments = new QHBoxLayout(picker);
  segments->setContentsMargins(0, 0, 0, 0);
  segments->setSpacing(0);
  layouts_ = new QButtonGroup(picker);
  layouts_->setExclusive(true);
  for (CockpitLayout layout : CockpitGrid::allLayouts) {
    auto* segment = new QToolButton(picker);
    segment->setObjectName(QStringLiteral("layout.") + CockpitGrid::rawValue(layout));
    segment->setCheckable(true);
    segment->setText(CockpitGrid::label(layout));
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layouts_->addButton(segment, int(layout));
    segments->addWidget(segment);
  }
  connect(layouts_, &QButtonGroup::idClicked, this, [this](int id) {
    if (store_) store_->layout().setLayout(static_cast<CockpitLayout>(id));
  });
  controls->addWidget(picker);
  density_ = new StepSlider(4, 18, 5, gridControls_);
  density_->setObjectName(QStringLiteral("densityControl"));
  density_->setFixedWidth(112);
  density_->setToolTip(localized(QStringLiteral("Cockpit Density")));
  connect(density_, &StepSlider::indexChanged, this, [this](int index) {
    if (store_) store_->layout().setDensity(densityForIndex(index));
  });
  controls->addWidget(density_);
  gridControls_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->layout()->addWidget(gridControls_);
}

void CockpitHeader::refresh() {
  if (!store_) return;
  const bool focused = store_->layout().focused().has_value();
  gridControls_->setVisible(!focused);
  backToGrid_->setVisible(focused);
  if (QAbstractButton* current = layouts_->button(int(store_->layout().layout()))) current->setChecked(true);
  SegmentTints::paint(*layouts_);
  density_->setVisible(store_->layout().layout() == CockpitLayout::dynamic);
  density_->setIndex(CockpitGrid::rawValue(store_->layout().density()));
  fitStartButtons();  // the grid controls came or went
}

void CockpitHeader::setTeamsShown(bool shown) {
  if (!teamsToggle_) return;
  teamsToggle_->setLook(SidebarButton::look(shown ? Theme::Colors::accent : Theme::Colors::textSecondary));
  teamsToggle_->setToolTip(localized(shown ? QStringLiteral("Teams Collapse") : QStringLiteral("Teams Show")));
}
