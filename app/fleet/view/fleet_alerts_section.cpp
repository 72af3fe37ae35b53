#include "fleet/view/fleet_alerts_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "fleet/view/alert_row_view.h"
#include "fleet/view/fleet_link.h"
#include "fleet/view/fleet_section_title.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"

FleetAlertsSection::FleetAlertsSection(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 8);
  box->setSpacing(5);
  auto* heading = new QHBoxLayout;
  title_ = FleetSectionTitle::make(this, localized(QStringLiteral("Alert Center Title")));
  heading->addWidget(title_);
  heading->addStretch(1);
  clear_ = new FleetLink(DisplayFonts::system(9, QFont::DemiBold), Theme::Colors::accent(), this);
  clear_->setText(localized(QStringLiteral("Alert Center Clear All")));
  clear_->onTap = [this] { if (onClearAlerts) onClearAlerts(); };
  heading->addWidget(clear_);
  box->addLayout(heading);
  for (int i = 0; i < FleetMonitorModel::kListedAlerts; ++i) {
    auto* row = new AlertRowView({}, {}, this);
    row->onTap = [this] { if (onOpenCockpit) onOpenCockpit(); };
    row->hide();
    rows_.append(row);
    box->addWidget(row);
  }
  more_ = new FleetLink(DisplayFonts::system(9), Theme::Colors::textTertiary(), this);
  more_->onTap = [this] { if (onOpenCockpit) onOpenCockpit(); };
  more_->hide();
  box->addWidget(more_);
  box->addSpacing(3);
  box->addWidget(HairlineDivider::make(this));
}

void FleetAlertsSection::setModel(const FleetMonitorModel& model) {
  for (int i = 0; i < rows_.size(); ++i) {
    const bool shown = i < model.alerts.size();
    if (shown) rows_[i]->setEvent(model.alerts[i], model.now);
    if (rows_[i]->isVisibleTo(this) != shown) rows_[i]->setVisible(shown);
  }
  const int rest = model.totalAlertCount - int(model.alerts.size());
  if (rest > 0) more_->setText(localizedFormat(QStringLiteral("Alert Center More"), {QString::number(rest)}));
  if (more_->isVisibleTo(this) != (rest > 0)) more_->setVisible(rest > 0);
}

QList<AlertRowView*> FleetAlertsSection::shownRows() const {
  QList<AlertRowView*> shown;
  for (AlertRowView* row : rows_)
    if (row->isVisibleTo(this)) shown.append(row);
  return shown;
}
