#include "tendrel/view/preflight_hazards_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "tendrel/preflight/preflight_audit_blocks.h"
#include "tendrel/view/preflight_sheet_parts.h"

PreflightHazardsSection::PreflightHazardsSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("preflightHazards"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  setVisible(false);
}

void PreflightHazardsSection::setHazards(const QList<TendrelHazard>& hazards) {
  if (hazards == hazards_ && column_->count() > 0) return;
  hazards_ = hazards;
  while (QLayoutItem* item = column_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  setVisible(!hazards_.isEmpty());
  if (hazards_.isEmpty()) return;
  column_->addWidget(PreflightSheetParts::divider(this));
  column_->addWidget(PreflightSheetParts::text(this, localized(QStringLiteral("Preflight Hazards Title")), 11,
                                               Theme::Colors::textPrimary(), false, true));
  for (const TendrelHazard& hazard : hazards_)
    column_->addWidget(PreflightSheetParts::iconRow(this, QStringLiteral("\u26A0"), Theme::Colors::cancel(),
                                                    localized(PreflightAuditBlocks::hazardKey(hazard.kind)), hazard.evidence));
}
