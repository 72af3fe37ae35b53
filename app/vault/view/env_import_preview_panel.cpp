#include "vault/view/env_import_preview_panel.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/localization_manager.h"
#include "kit/widgets/control_log.h"
#include "kit/text/outside_text.h"
#include "kit/theme.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_row_delegate.h"
#include "vault/view/vault_sheet_parts.h"

EnvImportPreviewPanel::EnvImportPreviewPanel(EnvImportPreviewModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  summary_ = VaultSheetParts::label(QString(), 11, Theme::Colors::textSecondary(), this);
  column->addWidget(summary_);
  launchWarning_ = VaultSheetParts::label(QString(), 11, Theme::Colors::deny(), this);
  launchWarning_->setObjectName(QStringLiteral("launchWarning"));
  column->addWidget(launchWarning_);
  unmarkedNote_ = VaultSheetParts::label(localized(QStringLiteral("Vault Import Unmarked Note")), 10,
                                         Theme::Colors::textTertiary(), this);
  unmarkedNote_->setObjectName(QStringLiteral("unmarkedNote"));
  column->addWidget(unmarkedNote_);
  rows_ = new QListView(this);
  rows_->setModel(model_);
  rows_->setItemDelegate(new EnvImportRowDelegate(rows_));
  rows_->setUniformItemSizes(true);
  rows_->setSpacing(1);
  rows_->setFrameShape(QFrame::NoFrame);
  rows_->setSelectionMode(QAbstractItemView::NoSelection);
  rows_->setMaximumHeight(kMaxListHeight);
  column->addWidget(rows_);
}

void EnvImportPreviewPanel::refresh() {
  const EnvImportRows::Preview& preview = model_->preview();
  summary_->setText(localizedFormat(QStringLiteral("Vault Import Summary"),
                                    {QString::number(preview.prontas.size()), QString::number(preview.recusadas.size())}));
  const QStringList launchNames = EnvImportRows::launchAlteringKeys(preview, false);
  launchWarning_->setVisible(!launchNames.isEmpty());
  launchWarning_->setText(launchNames.isEmpty() ? QString()
                                                : localizedFormat(QStringLiteral("Vault Import Launch Warning"),
                                                                  {OutsideText::oneLine(launchNames.join(QStringLiteral(", ")))}));
  unmarkedNote_->setVisible(!preview.prontas.isEmpty());
  rows_->setFixedHeight(std::min(kMaxListHeight, model_->rowCount() * (EnvImportRowDelegate::kRowHeight + 2) + 2));
}

DebugLog::Fields EnvImportPreviewPanel::rowFields() const {
  rows_->doItemsLayout();
  const EnvImportRows::Preview& preview = model_->preview();
  DebugLog::Fields fields;
  for (int row = 0; row < preview.prontas.size(); ++row) {
    const QRect rect = rows_->visualRect(model_->index(row)).adjusted(0, 1, 0, -1);
    const QPoint at = rows_->viewport()->mapToGlobal(EnvImportRowDelegate::checkRect(rect).center());
    fields.append({QStringLiteral("check:%1").arg(preview.prontas[row].key), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
  }
  for (const EnvImportRows::Refused& line : preview.recusadas)
    fields.append({QStringLiteral("refused:%1").arg(line.number), EnvImportRows::motivo(line.reason)});
  return fields;
}

DebugLog::Fields EnvImportPreviewPanel::markFields() const {
  QStringList elsewhere;
  QStringList ticked;
  for (const EnvImportRows::Ready& line : model_->preview().prontas) {
    if (line.sendsElsewhere && !elsewhere.contains(line.key)) elsewhere.append(line.key);
    if (line.ticked) ticked.append(line.key);
  }
  DebugLog::Fields fields{{QStringLiteral("launch"), EnvImportRows::launchAlteringKeys(model_->preview(), false).join(u',')},
                          {QStringLiteral("elsewhere"), elsewhere.join(u',')},
                          {QStringLiteral("ticked"), ticked.join(u',')}};
  if (unmarkedNote_->isVisible()) fields.append({QStringLiteral("note"), ControlLog::centre(unmarkedNote_)});
  return fields;
}
