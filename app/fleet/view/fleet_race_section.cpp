#include "fleet/view/fleet_race_section.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "fleet/view/race_glide.h"
#include "fleet/view/fleet_link.h"
#include "fleet/view/race_row_view.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"

FleetRaceSection::FleetRaceSection(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  empty_ = PlainLabel::create(this, DisplayFonts::system(11));
  PlainLabel::setTextColor(empty_, Theme::Colors::textSecondary());
  empty_->setText(localized(QStringLiteral("Fleet Race Empty")));
  empty_->setContentsMargins(0, 4, 0, 4);
  box->addWidget(empty_);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  rowsBox_ = new QVBoxLayout(content_);
  rowsBox_->setContentsMargins(0, 0, 0, 0);
  rowsBox_->setSpacing(2);
  scroll_->setWidget(content_);
  box->addWidget(scroll_);
  more_ = new FleetLink(DisplayFonts::system(9), Theme::Colors::textTertiary(), this);
  more_->setContentsMargins(0, 3, 0, 0);
  box->addWidget(more_);
  box->addSpacing(8);
  box->addWidget(HairlineDivider::make(this));
  legend_ = PlainLabel::create(this, DisplayFonts::system(9));
  PlainLabel::setTextColor(legend_, Theme::Colors::textTertiary());
  legend_->setWordWrap(true);
  legend_->setText(localized(QStringLiteral("Fleet Race Legend")));
  box->addWidget(legend_);
}

void FleetRaceSection::show(QWidget* widget, bool shown) {
  if (widget->isVisibleTo(widget->parentWidget()) != shown) widget->setVisible(shown);
}

void FleetRaceSection::setModel(const FleetMonitorModel& model) {
  const QList<RaceStanding> standings = model.standings();
  const bool none = standings.isEmpty();
  show(empty_, none);
  show(scroll_, !none);
  show(legend_, !none);
  const QList<RaceStanding> shown = standings.mid(0, FleetMonitorModel::kShownStandings);
  placeRows(shown, model);
  const qsizetype rest = standings.size() - shown.size();
  if (rest > 0) more_->setText(localizedFormat(QStringLiteral("Fleet Race More"), {QString::number(rest)}));
  show(more_, rest > 0);
  const int wanted = rowsBox_->sizeHint().height();
  const int height = model.maxBodyHeight > 0 ? std::min(wanted, int(model.maxBodyHeight)) : wanted;
  if (scroll_->minimumHeight() != height) scroll_->setFixedHeight(height);
}

void FleetRaceSection::placeRows(const QList<RaceStanding>& shown, const FleetMonitorModel& model) {
  QList<QUuid> order;
  for (const RaceStanding& standing : shown) {
    order.append(standing.id());
    if (RaceRowView* row = rows_.value(standing.id())) {
      row->setStanding(standing, model.selected(standing.id()), model.now);
      continue;
    }
    auto* row = new RaceRowView(standing, model.selected(standing.id()), model.now, content_);
    const QUuid id = standing.id();
    row->onTap = [this, id] { if (onRow) onRow(id); };
    rows_.insert(id, row);
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (order.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = rows_.erase(it);
  }
  if (order == order_) return;
  // Where each row that stays stood before the new order, so that it can glide from there.
  QHash<QUuid, int> before;
  for (const QUuid& id : order_)
    if (RaceRowView* row = rows_.value(id); row && row->isVisible()) before.insert(id, row->y());
  for (const QUuid& id : order) {
    rowsBox_->removeWidget(rows_.value(id));
    rowsBox_->addWidget(rows_.value(id));
  }
  order_ = order;
  rowsBox_->activate();
  for (auto it = before.cbegin(); it != before.cend(); ++it) glide(rows_.value(it.key()), it.value());
}

void FleetRaceSection::glide(RaceRowView* row, int fromY) {
  if (!row || row->y() == fromY) return;
  // A glide still running from an earlier change gives way: the row starts from where it is.
  for (QPropertyAnimation* earlier : row->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) delete earlier;
  const QPoint to = row->pos();
  auto* motion = new QPropertyAnimation(row, "pos", row);
  QEasingCurve curve;
  curve.setCustomType([](qreal progress) { return qreal(RaceGlide::eased(progress)); });
  motion->setEasingCurve(curve);
  motion->setDuration(RaceGlide::kDurationMs);
  motion->setStartValue(QPoint(to.x(), fromY));
  motion->setEndValue(to);
  motion->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<RaceRowView*> FleetRaceSection::shownRows() const {
  QList<RaceRowView*> shown;
  for (const QUuid& id : order_) shown.append(rows_.value(id));
  return shown;
}
