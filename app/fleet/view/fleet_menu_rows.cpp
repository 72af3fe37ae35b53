#include "fleet/view/fleet_menu_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "cockpit/cockpit_prefs.h"
#include "kit/localization_manager.h"

namespace {

void retranslateFleetRow(QCheckBox* show, QComboBox* orientation) {
  show->setText(localized(QStringLiteral("Show Fleet Monitor")));
  orientation->setItemText(0, localized(QStringLiteral("Fleet Orientation Vertical")));
  orientation->setItemText(1, localized(QStringLiteral("Fleet Orientation Horizontal")));
}

void syncFleetRow(QCheckBox* show, QComboBox* orientation, const CockpitPrefs& prefs) {
  const QSignalBlocker quietShow(show);
  const QSignalBlocker quietOrientation(orientation);
  show->setChecked(prefs.fleetMonitorVisible());
  orientation->setCurrentIndex(prefs.fleetMonitorOrientation() == MonitorOrientation::horizontal ? 1 : 0);
  orientation->setEnabled(prefs.fleetMonitorVisible());
}

}  // namespace

namespace FleetMenuRows {

void add(QWidget* section, QVBoxLayout* rows, CockpitPrefs& prefs) {
  auto* row = new QWidget(section);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* show = new QCheckBox(row);
  show->setObjectName(QStringLiteral("showFleetMonitor"));
  auto* orientation = new QComboBox(row);
  orientation->setObjectName(QStringLiteral("fleetOrientation"));
  orientation->addItem(QString());
  orientation->addItem(QString());
  line->addWidget(show);
  line->addStretch(1);
  line->addWidget(orientation);
  rows->addWidget(row);
  retranslateFleetRow(show, orientation);
  syncFleetRow(show, orientation, prefs);
  QPointer<CockpitPrefs> settings(&prefs);
  QObject::connect(show, &QCheckBox::toggled, row, [settings](bool on) {
    if (!settings) return;
    settings->setFleetMonitorVisible(on);
    settings->persist();
  });
  QObject::connect(orientation, &QComboBox::activated, row, [settings](int index) {
    if (!settings) return;
    settings->setFleetMonitorOrientation(index == 1 ? MonitorOrientation::horizontal : MonitorOrientation::vertical);
    settings->persist();
  });
  const auto sync = [show, orientation, settings] { if (settings) syncFleetRow(show, orientation, *settings); };
  QObject::connect(&prefs, &CockpitPrefs::fleetMonitorVisibleChanged, row, sync);
  QObject::connect(&prefs, &CockpitPrefs::fleetMonitorOrientationChanged, row, sync);
  QObject::connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, row,
                   [show, orientation] { retranslateFleetRow(show, orientation); });
}

}  // namespace FleetMenuRows
