#include "cockpit/view/external_sessions_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "cockpit/external_session_chip.h"
#include "cockpit/view/external_session_chip_view.h"
#include "groups/conflict_detector.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"

ExternalSessionsBar::ExternalSessionsBar(CockpitStore* store, ConflictDetector& conflicts, bool expanded, QWidget* parent)
    : QWidget(parent), store_(store), conflicts_(conflicts), expanded_(expanded) {
  setObjectName(QStringLiteral("externalSessionsBar"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(8, 6, 8, 6);
  stack->setSpacing(4);
  header_ = new QPushButton(this);
  header_->setObjectName(QStringLiteral("externalSessionsHeader"));
  header_->setFlat(true);
  header_->setCursor(Qt::PointingHandCursor);
  header_->setToolTip(localized(QStringLiteral("Cockpit Others Help")));
  header_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
  auto* label = new QHBoxLayout(header_);
  label->setContentsMargins(0, 0, 0, 0);
  label->setSpacing(4);
  chevronDown_ = new SymbolView(QStringLiteral("chevron.down"), 8, Theme::Colors::textTertiary, header_);
  chevronRight_ = new SymbolView(QStringLiteral("chevron.right"), 8, Theme::Colors::textTertiary, header_);
  title_ = PlainLabel::create(header_, DisplayFonts::system(10, QFont::Medium));
  PlainLabel::setTextColor(title_, Theme::Colors::textTertiary());
  for (QWidget* part : std::initializer_list<QWidget*>{chevronDown_, chevronRight_, title_}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(part);
  }
  label->addStretch(1);
  header_->setMinimumHeight(title_->sizeHint().height() + 2);
  connect(header_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
  stack->addWidget(header_);
  row_ = new QScrollArea(this);
  row_->setFrameShape(QFrame::NoFrame);
  row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row_->setWidgetResizable(true);
  row_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* strip = new QWidget(row_);
  chipLayout_ = new QHBoxLayout(strip);
  chipLayout_->setContentsMargins(2, 0, 2, 2);
  chipLayout_->setSpacing(8);
  chipLayout_->addStretch(1);
  row_->setWidget(strip);
  stack->addWidget(row_);

  for (auto signal : {&LiveMatching::liveSessionsChanged, &LiveMatching::resolvedChanged})
    connect(&store->live(), signal, this, &ExternalSessionsBar::scheduleRefresh);
  connect(&store->registry(), &CardRegistry::sessionsChanged, this, &ExternalSessionsBar::scheduleRefresh);
  connect(&store->userStores().groups, &WorkGroupStore::groupsChanged, this, &ExternalSessionsBar::scheduleRefresh);
  connect(&conflicts_, &ConflictDetector::refreshed, this, &ExternalSessionsBar::scheduleRefresh);
  refresh();
}

void ExternalSessionsBar::setExpanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  refresh();
  Q_EMIT expandedChanged(expanded);
}

QList<ExternalSessionChipView*> ExternalSessionsBar::chips() const {
  QList<ExternalSessionChipView*> ordered;
  for (int index = 0; index < chipLayout_->count(); ++index)
    if (auto* chip = qobject_cast<ExternalSessionChipView*>(chipLayout_->itemAt(index)->widget())) ordered.append(chip);
  return ordered;
}

void ExternalSessionsBar::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    refresh();
  });
}

void ExternalSessionsBar::refresh() {
  if (!store_) return;
  const QList<LiveSession> outside = store_->live().externalSessions();
  setVisible(!outside.isEmpty());
  title_->setText(localizedFormat(QStringLiteral("Cockpit Others"), {QString::number(outside.size())}));
  chevronDown_->setVisible(expanded_);
  chevronRight_->setVisible(!expanded_);
  row_->setVisible(expanded_ && !outside.isEmpty());
  if (!expanded_) return;
  // Chips are kept per session and only moved, so a tick costs no widget churn; the layout is
  // left alone when the chips stand in the same order.
  QList<ExternalSessionChipView*> wanted;
  QSet<QString> shown;
  bool redrawn = false;
  for (const ExternalSessionChip& chip :
       ExternalSessionChip::makeAll(outside, store_->userStores().groups, conflicts_)) {
    ExternalSessionChipView*& view = chipViews_[chip.live.sessionId];
    if (!view) view = new ExternalSessionChipView(store_, row_->widget());
    redrawn |= view->present(chip);
    wanted.append(view);
    shown.insert(chip.live.sessionId);
  }
  const bool reordered = chips() != wanted;
  if (reordered) {
    while (chipLayout_->count() > 0) delete chipLayout_->takeAt(0);
    for (ExternalSessionChipView* view : std::as_const(wanted)) chipLayout_->addWidget(view);
    chipLayout_->addStretch(1);
  }
  for (auto it = chipViews_.begin(); it != chipViews_.end();) {
    if (shown.contains(it.key())) {
      ++it;
      continue;
    }
    (*it)->hide();
    (*it)->deleteLater();
    it = chipViews_.erase(it);
  }
  // The row's height follows the chips' own: only a chip drawn anew or a new order can change it.
  if (!redrawn && !reordered) return;
  int height = 0;
  for (ExternalSessionChipView* chip : std::as_const(chipViews_)) height = std::max(height, chip->sizeHint().height());
  row_->setFixedHeight(height + 2);
}

void ExternalSessionsBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = Theme::Colors::rowFill();
  fill.setAlphaF(fill.alphaF() * 0.4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
