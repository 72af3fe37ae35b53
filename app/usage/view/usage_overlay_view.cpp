#include "usage/view/usage_overlay_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/widgets/hairline_divider.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/glass_surface.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"
#include "markdown/view/markdown_text.h"
#include "usage/dashboard/usage_weekly_projection.h"
#include "usage/usage_format.h"
#include "usage/usage_store.h"
#include "usage/view/usage_advice_sheet.h"
#include "usage/view/usage_advisor_block.h"
#include "usage/view/dashboard/usage_cost_waterfall.h"
#include "usage/view/dashboard/usage_models_block.h"
#include "usage/view/dashboard/usage_projection_block.h"
#include "usage/view/dashboard/usage_projects_block.h"
#include "usage/view/dashboard/usage_section_label.h"
#include "usage/view/dashboard/usage_volume_column.h"
#include "usage/view/usage_window_strip_block.h"

namespace {

QLabel* overlayText(QWidget* parent, qreal size, QFont::Weight weight, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size, weight));
  PlainLabel::setTextColor(label, color);
  return label;
}

// A named, empty place of one dashboard block.
QWidget* blockSlot(QWidget* parent, const QString& name) {
  auto* slot = new QWidget(parent);
  slot->setObjectName(name);
  auto* stack = new QVBoxLayout(slot);
  stack->setContentsMargins(0, 0, 0, 0);
  return slot;
}

QHBoxLayout* topRow(QVBoxLayout* into) {
  auto* row = new QHBoxLayout;
  row->setSpacing(26);
  row->setAlignment(Qt::AlignTop);
  into->addLayout(row);
  return row;
}

}  // namespace

UsageOverlayView::UsageOverlayView(UsageStore& usage, int width, UsageAdvisor::Request advisorRequest,
                                   QWidget* parent)
    : QWidget(parent), usage_(usage), history_(*usage.history()), advisor_(std::move(advisorRequest)) {
  setFixedWidth(width);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(22, 22, 22, 22);
  body->setSpacing(18);
  body->addWidget(buildHeader());

  loading_ = new QWidget(this);
  loading_->setObjectName(QStringLiteral("loading"));
  loading_->setMinimumHeight(120);
  auto* loadingRow = new QHBoxLayout(loading_);
  loadingRow->setSpacing(9);
  loadingRow->setAlignment(Qt::AlignCenter);
  auto* spinner = new QProgressBar(loading_);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(16, 6);
  loadingRow->addWidget(spinner);
  QLabel* loadingText = overlayText(loading_, 12, QFont::Normal, Theme::Colors::textSecondary());
  loadingText->setText(localized(QStringLiteral("Loading Usage")));
  loadingRow->addWidget(loadingText);
  body->addWidget(loading_);

  message_ = overlayText(this, 12, QFont::Normal, Theme::Colors::textSecondary());
  message_->setObjectName(QStringLiteral("message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setMinimumHeight(120);
  body->addWidget(message_);

  content_ = buildContent();
  body->addWidget(content_);

  // Only a change of state or range reports a size change; the panel also relays out on layout
  // requests, which covers aggregates arriving later.
  const auto report = [this] {
    if (onContentResized) onContentResized();
  };
  connect(&history_, &UsageHistoryStore::stateChanged, this, [this, report] {
    refresh();
    report();
  });
  connect(&history_, &UsageHistoryStore::rangeChanged, this, [this, report] {
    refreshRange();
    report();
  });
  connect(&history_, &UsageHistoryStore::aggregatesChanged, this, &UsageOverlayView::refresh);
  connect(&usage_, &UsageStore::claudeEnabledChanged, this, &UsageOverlayView::refresh);
  // Finished advice opens its sheet by itself.
  adviceSheet_ = new UsageAdviceSheet(width, this);
  adviceSheet_->onClose = [this] { setShowAdvice(false); };
  // A forced request: the sheet closes and reopens by itself with the new advice.
  adviceSheet_->onRegenerate = [this] {
    runAdvisor(true);
    setShowAdvice(false);
  };
  connect(&advisor_, &UsageAdvisor::stateChanged, this, [this] {
    if (advisor_.state().kind == UsageAdvisor::State::Kind::ready) showAdvice_ = true;
    refreshAdviceSheet();
  });
  refreshAdviceSheet();
  refreshRange();
  refresh();
}

QWidget* UsageOverlayView::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(9);
  auto* logo = new QLabel(header);
  logo->setFixedSize(17, 17);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(QStringLiteral(":/images/claude-code-logo.png")));
  row->addWidget(logo);
  QLabel* title = overlayText(header, 14, QFont::DemiBold, Theme::Colors::textPrimary());
  title->setObjectName(QStringLiteral("title"));
  title->setText(localized(QStringLiteral("Usage Overlay Title")));
  row->addWidget(title);
  subtitle_ = overlayText(header, 11.5, QFont::Normal, Theme::Colors::textTertiary());
  subtitle_->setObjectName(QStringLiteral("subtitle"));
  row->addWidget(subtitle_);
  row->addStretch(1);
  row->addSpacing(8);
  row->addWidget(buildRangePicker(header));
  auto* close = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close")), header);
  close->setObjectName(QStringLiteral("close"));
  close->setFixedSize(30, 30);
  close->onClick = [this] {
    if (onClose) onClose();
  };
  close_ = close;
  row->addWidget(close);
  return header;
}

QWidget* UsageOverlayView::buildRangePicker(QWidget* parent) {
  auto* picker = new QFrame(parent);
  picker->setObjectName(QStringLiteral("rangePicker"));
  auto* row = new QHBoxLayout(picker);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  const auto button = [&](UsageRange range, const QString& key) {
    auto* choice = new QPushButton(localized(key), picker);
    choice->setObjectName(key);
    choice->setFlat(true);
    choice->setFont(DisplayFonts::system(11, QFont::Medium));
    choice->setCursor(Qt::PointingHandCursor);
    connect(choice, &QPushButton::clicked, this, [this, range] {
      // Choosing the chosen range changes nothing and reports nothing.
      if (history_.range() != range) history_.setRange(range);
    });
    row->addWidget(choice);
    return choice;
  };
  picker->setStyleSheet(QStringLiteral("QFrame#rangePicker{background:%1;border-radius:7px;}")
                            .arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
  week_ = button(UsageRange::week, QStringLiteral("Range Week"));
  all_ = button(UsageRange::all, QStringLiteral("Range All"));
  return picker;
}

QWidget* UsageOverlayView::buildContent() {
  QWidget* content = blockSlot(this, QStringLiteral("content"));
  auto* stack = static_cast<QVBoxLayout*>(content->layout());
  stack->setSpacing(18);
  stack->addWidget(new UsageCostWaterfall(history_, content));
  windowStripBlock_ = new UsageWindowStripBlock(usage_, content);
  stack->addWidget(windowStripBlock_);
  QHBoxLayout* volumeRow = topRow(stack);
  volumeRow->addWidget(new UsageVolumeColumn(history_, content));
  // The chart's tooltip stands over the content, free to leave the chart upwards.
  volumeRow->addWidget(new UsageProjectionBlock(usage_, content, content), 1);
  QWidget* line = divider(content);
  line->setObjectName(QStringLiteral("divider"));
  stack->addWidget(line);
  auto* lower = new QWidget(content);
  lower->setObjectName(QStringLiteral("projectsModelsRow"));
  lower->setMinimumHeight(320);
  auto* lowerRow = new QHBoxLayout(lower);
  lowerRow->setContentsMargins(0, 0, 0, 0);
  lowerRow->setSpacing(26);
  lowerRow->setAlignment(Qt::AlignTop);
  lowerRow->addWidget(new UsageProjectsBlock(history_, nullptr, lower), 1, Qt::AlignTop);
  lowerRow->addWidget(new UsageModelsBlock(history_, lower), 0, Qt::AlignTop);
  stack->addWidget(lower);
  QWidget* advisorSlot = blockSlot(content, QStringLiteral("advisorBlock"));
  advisorBlock_ = new UsageAdvisorBlock(advisor_, advisorSlot);
  advisorBlock_->onRun = [this] { runAdvisor(); };
  advisorBlock_->onShow = [this] { setShowAdvice(true); };
  advisorSlot->layout()->addWidget(advisorBlock_);
  stack->addWidget(advisorSlot);
  return content;
}

QWidget* UsageOverlayView::divider(QWidget* parent) { return HairlineDivider::make(parent); }

QString UsageOverlayView::subtitle(qsizetype days, const QLocale& locale) {
  const QString count = UsageFormat::decimal(static_cast<double>(days), 0, 0, locale);
  return localizedFormat(days == 1 ? QStringLiteral("Days Count One") : QStringLiteral("Days Count Many"), {count});
}

QLabel* UsageOverlayView::sectionLabel(const QString& key, QWidget* parent) { return UsageSectionLabel::make(key, parent); }

std::optional<UsageProjection> UsageOverlayView::projection() const { return UsageWeeklyProjection::of(usage_); }

UsageQuotaSnapshot UsageOverlayView::quotaSnapshot() const {
  const ProviderUsage& claude = usage_.claude();
  UsageQuotaSnapshot snapshot;
  snapshot.sessionPercent = claude.sessionPercent;
  snapshot.sessionResetsAt = claude.sessionResetsAt;
  snapshot.weeklyPercent = claude.weeklyPercent;
  snapshot.weeklyResetsAt = claude.weeklyResetsAt;
  if (const std::optional<UsageProjection> weekly = projection()) snapshot.projectedWeeklyPercent = weekly->percentAtReset;
  if (usage_.sessionBurn()) snapshot.sessionRunsOutInMinutes = usage_.sessionBurn()->minutes;
  snapshot.history = usage_.quotaStats();
  return snapshot;
}

void UsageOverlayView::runAdvisor(bool force) {
  advisor_.advise(history_.aggregates(), history_.range(), quotaSnapshot(), force);
}

void UsageOverlayView::setShowAdvice(bool show) {
  if (showAdvice_ == show) return;
  showAdvice_ = show;
  refreshAdviceSheet();
}

void UsageOverlayView::refreshAdviceSheet() {
  const UsageAdvisor::State& state = advisor_.state();
  const bool shown = showAdvice_ && state.kind == UsageAdvisor::State::Kind::ready;
  if (shown) {
    adviceSheet_->setAdvice(state.text, advisor_.generatedAt());
    adviceSheet_->present();
  } else {
    adviceSheet_->dismiss();
  }
}

void UsageOverlayView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (adviceSheet_->isVisible()) adviceSheet_->cover();
}

std::optional<UsageProjectionGap> UsageOverlayView::projectionGap() const {
  return UsageProjectionGaps::of(usage_.claude(), history_.aggregates().daily, QDateTime::currentDateTimeUtc());
}

QPushButton* UsageOverlayView::rangeButton(UsageRange range) const { return range == UsageRange::week ? week_ : all_; }

void UsageOverlayView::refresh() {
  using StateKind = UsageHistoryStore::State::Kind;
  const UsageHistoryStore::State& state = history_.state();
  const bool hasTurns = history_.aggregates().turns != 0;
  subtitle_->setVisible(hasTurns);
  if (hasTurns) subtitle_->setText(subtitle(history_.aggregates().daily.size()));
  const bool waiting = state.kind == StateKind::idle || state.kind == StateKind::loading;
  const bool ready = state.kind == StateKind::ready;
  loading_->setVisible(waiting);
  content_->setVisible(ready && hasTurns);
  message_->setVisible((ready && !hasTurns) || state.kind == StateKind::failed);
  message_->setText(state.kind == StateKind::failed ? state.text : localized(QStringLiteral("Usage History Empty")));
  windowStripBlock_->setVisible(usage_.claudeEnabled());
}

void UsageOverlayView::refreshRange() {
  // The text colour goes in the style sheet with the fill: a palette colour set before it is
  // undone when the new sheet polishes the button, which kept the first colour it was given.
  for (QPushButton* choice : {week_, all_}) {
    const bool chosen = (choice == week_) == (history_.range() == UsageRange::week);
    const QColor ink = chosen ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary();
    choice->setProperty("chosen", chosen);
    choice->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:5px;padding:5px 10px;}")
                              .arg(chosen ? Theme::Colors::rowFill().name(QColor::HexArgb) : QStringLiteral("transparent"),
                                   ink.name(QColor::HexArgb)));
  }
}

void UsageOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const GlassSurface surface{14, std::nullopt, false, 1.0};
  surface.paintBackground(painter, rect());
  surface.paintBorder(painter, rect());
}
