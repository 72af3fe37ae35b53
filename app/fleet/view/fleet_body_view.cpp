#include "fleet/view/fleet_body_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "fleet/view/band_bar_view.h"
#include "fleet/view/fleet_alerts_section.h"
#include "fleet/view/fleet_link.h"
#include "fleet/view/fleet_list_section.h"
#include "fleet/view/fleet_race_section.h"
#include "fleet/view/fleet_section_title.h"
#include "fleet/view/fleet_switch.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

FleetBodyView::FleetBodyView(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kContentWidth + 20);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(10, 8, 10, 8);
  box->setSpacing(0);
  alerts_ = new FleetAlertsSection(this);
  alerts_->onOpenCockpit = [this] { if (onOpenCockpit) onOpenCockpit(); };
  alerts_->onClearAlerts = [this] { if (onClearAlerts) onClearAlerts(); };
  box->addWidget(alerts_);
  buildHeader(box);
  list_ = new FleetListSection(this);
  list_->onRow = [this](const QUuid& id) { if (onRow) onRow(id); };
  box->addWidget(list_);
  race_ = new FleetRaceSection(this);
  race_->onRow = [this](const QUuid& id) { if (onRow) onRow(id); };
  box->addWidget(race_);
  buildEmptyNote(box);
}

void FleetBodyView::buildHeader(QVBoxLayout* box) {
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  title_ = FleetSectionTitle::make(this, QString());
  line->addWidget(title_);
  line->addStretch(1);
  pin_ = new FleetSwitch(FleetSwitch::Kind::pin, this);
  pin_->onTap = [this] { if (onTogglePin) onTogglePin(); };
  line->addWidget(pin_);
  raceSwitch_ = new FleetSwitch(FleetSwitch::Kind::race, this);
  raceSwitch_->onTap = [this] { if (onToggleRace) onToggleRace(); };
  line->addWidget(raceSwitch_);
  box->addLayout(line);
  box->addSpacing(6);
  band_ = new BandBarView(6, this);
  box->addWidget(band_);
  box->addSpacing(8);
}

void FleetBodyView::buildEmptyNote(QVBoxLayout* box) {
  auto* note = new FleetLink(DisplayFonts::serifSemibold(13), Theme::Colors::textPrimary(), this);
  note->setText(localized(QStringLiteral("Fleet Empty Title")));
  note->onTap = [this] { if (onOpenCockpit) onOpenCockpit(); };
  auto* body = new FleetLink(DisplayFonts::system(11), Theme::Colors::textSecondary(), this);
  body->setText(localized(QStringLiteral("Fleet Empty Body")));
  body->onTap = note->onTap;
  empty_ = new QWidget(this);
  auto* lines = new QVBoxLayout(empty_);
  lines->setContentsMargins(0, 2, 0, 0);
  lines->setSpacing(3);
  note->setParent(empty_);
  body->setParent(empty_);
  lines->addWidget(note);
  lines->addWidget(body);
  box->addWidget(empty_);
}

void FleetBodyView::show(QWidget* widget, bool shown) {
  if (widget->isVisibleTo(widget->parentWidget()) != shown) widget->setVisible(shown);
}

void FleetBodyView::setModel(const FleetMonitorModel& model) {
  if (orientation_ != model.orientation || direction_ != model.direction) {
    orientation_ = model.orientation;
    direction_ = model.direction;
    update();
  }
  show(alerts_, !model.alerts.isEmpty());
  if (!model.alerts.isEmpty()) alerts_->setModel(model);
  const QString title = localized(model.race ? QStringLiteral("Fleet Race Title") : QStringLiteral("Fleet Last Hour"));
  if (title_->text() != title) title_->setText(title);
  pin_->setOn(model.pinned);
  raceSwitch_->setOn(model.race);
  const std::optional<FleetSnapshot::Bands> bands = model.snapshot.fleetBands();
  show(band_, !model.race && bands.has_value());
  if (bands) band_->setBands(*bands);
  const bool empty = model.snapshot.rows.isEmpty();
  show(empty_, empty);
  show(list_, !empty && !model.race);
  show(race_, !empty && model.race);
  if (!empty && !model.race) list_->setModel(model);
  if (!empty && model.race) race_->setModel(model);
}

// The rule on the edge that faces the spine.
void FleetBodyView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor rule = Theme::Colors::hairline();
  switch (direction_) {
    case OpenDirection::right: painter.fillRect(QRectF(0, 0, 1, height()), rule); break;
    case OpenDirection::left: painter.fillRect(QRectF(width() - 1, 0, 1, height()), rule); break;
    case OpenDirection::up: painter.fillRect(QRectF(0, height() - 1, width(), 1), rule); break;
    case OpenDirection::down: painter.fillRect(QRectF(0, 0, width(), 1), rule); break;
  }
}
