#include "fleet/view/fleet_list_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "fleet/fleet_texts.h"
#include "fleet/view/diagnostics/fleet_rows_log.h"
#include "fleet/view/fleet_row_view.h"
#include "fleet/view/fleet_section_title.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"

namespace {

constexpr FleetState kListStates[] = {FleetState::esperando, FleetState::trabalhando, FleetState::repouso};

// The legend under the list: a rule, then three coloured squares with their labels.
class FleetListLegend : public QWidget {
 public:
  explicit FleetListLegend(QWidget* parent) : QWidget(parent) { setFixedHeight(20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::Colors::hairline());
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = DisplayFonts::system(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const std::pair<QColor, QString> items[] = {
        {Theme::Colors::liveGreen(), localized(QStringLiteral("Fleet Legend Working"))},
        {Theme::Colors::cancel(), localized(QStringLiteral("Fleet Legend Waiting"))},
        {Theme::withOpacity(Theme::Colors::textTertiary(), 0.45), localized(QStringLiteral("Fleet Legend Idle"))}};
    qreal total = 0;
    for (const auto& [color, label] : items) total += 11 + metrics.horizontalAdvance(label);
    qreal x = std::max<qreal>(0, (width() - total - 20) / 2);
    const qreal mid = 8 + (height() - 8) / 2.0;
    for (const auto& [color, label] : items) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawRoundedRect(QRectF(x, mid - 3.5, 7, 7), 2, 2);
      painter.setPen(Theme::Colors::textTertiary());
      painter.drawText(QRectF(x + 11, mid - 7, metrics.horizontalAdvance(label) + 1, 14), Qt::AlignVCenter, label);
      x += 11 + metrics.horizontalAdvance(label) + 10;
    }
  }
};

}  // namespace

FleetListSection::FleetListSection(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  auto* list = new QVBoxLayout(content_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (FleetState state : kListStates) makeGroup(state);
  list->addStretch(1);
  scroll_->setWidget(content_);
  box->addWidget(scroll_);
  box->addSpacing(8);
  box->addWidget(new FleetListLegend(this));
  log_ = new FleetRowsLog(this, [this] {
    QList<FleetRowsLog::Row> rows;
    for (const FleetRowView* view : shownRows()) rows.append({view, view->row().name, view->selected()});
    return rows;
  });
}

void FleetListSection::makeGroup(FleetState state) {
  Group& group = groups_[size_t(state)];
  group.box = new QWidget(content_);
  auto* box = new QVBoxLayout(group.box);
  box->setContentsMargins(0, 5, 0, 0);
  box->setSpacing(0);
  box->addWidget(HairlineDivider::make(group.box));
  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(0, 8, 0, 3);
  heading->setSpacing(5);
  group.title = FleetSectionTitle::make(group.box, FleetTexts::stateTitle(state));
  group.count = PlainLabel::create(group.box, DisplayFonts::monospaced(9, QFont::DemiBold));
  PlainLabel::setTextColor(group.count, Theme::Colors::textSecondary());
  heading->addWidget(group.title);
  heading->addWidget(group.count);
  heading->addStretch(1);
  box->addLayout(heading);
  group.rows = new QVBoxLayout;
  group.rows->setSpacing(0);
  box->addLayout(group.rows);
  group.box->hide();
  static_cast<QVBoxLayout*>(content_->layout())->addWidget(group.box);
}

void FleetListSection::setModel(const FleetMonitorModel& model) {
  QRegion changed;
  qsizetype listed = 0;
  for (FleetState state : kListStates) listed += fillGroup(state, model, changed);
  // Every row of the snapshot has its view now: more views than rows means some card is gone.
  if (rows_.size() != listed) dropRowsNotIn(model.snapshot);
  if (!changed.isEmpty()) content_->update(changed);
  fitHeight(model.maxBodyHeight);
  log_->refresh();
}

void FleetListSection::dropRowsNotIn(const FleetSnapshot& snapshot) {
  QSet<QUuid> present;
  for (const FleetRow& row : snapshot.rows) present.insert(row.cardId);
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (present.contains(it.key())) {
      ++it;
      continue;
    }
    for (Group& group : groups_) group.order.removeAll(it.key());
    delete it.value();
    it = rows_.erase(it);
  }
}

// The group's rows in snapshot order; the changed ones join `changed` in content coordinates.
qsizetype FleetListSection::fillGroup(FleetState state, const FleetMonitorModel& model, QRegion& changed) {
  Group& group = groups_[size_t(state)];
  QList<QUuid> order;
  for (const FleetRow& row : model.snapshot.rows) {
    if (row.state != state) continue;
    order.append(row.cardId);
    const bool selected = model.selected(row.cardId);
    FleetRowView* view = rows_.value(row.cardId);
    if (!view)
      makeRow(row, selected);
    else if (view->takeRow(row, selected))
      changed += QRect(view->mapTo(content_, QPoint(0, 0)), view->size());
  }
  if (order != group.order) {
    for (const QUuid& id : order) {
      FleetRowView* view = rows_.value(id);
      for (Group& other : groups_) other.rows->removeWidget(view);
      group.rows->addWidget(view);
    }
    group.order = order;
  }
  const QString count = QString::number(order.size());
  if (group.count->text() != count) group.count->setText(count);
  const bool shown = !order.isEmpty();
  if (group.box->isVisibleTo(content_) != shown) group.box->setVisible(shown);
  return order.size();
}

FleetRowView* FleetListSection::makeRow(const FleetRow& row, bool selected) {
  auto* view = new FleetRowView(row, selected, content_);
  const QUuid id = row.cardId;
  view->onTap = [this, id] { if (onRow) onRow(id); };
  rows_.insert(id, view);
  log_->watch(view);
  return view;
}

void FleetListSection::fitHeight(double cap) {
  const int wanted = content_->layout()->sizeHint().height();
  const int height = cap > 0 ? std::min(wanted, int(cap)) : wanted;
  if (scroll_->height() != height || scroll_->minimumHeight() != height) scroll_->setFixedHeight(height);
}

QList<FleetRowView*> FleetListSection::shownRows() const {
  QList<FleetRowView*> shown;
  for (const Group& group : groups_)
    for (const QUuid& id : group.order) shown.append(rows_.value(id));
  return shown;
}

QStringList FleetListSection::headings() const {
  QStringList shown;
  for (const Group& group : groups_)
    if (group.box->isVisibleTo(content_)) shown.append(group.title->text() + QLatin1Char(' ') + group.count->text());
  return shown;
}
