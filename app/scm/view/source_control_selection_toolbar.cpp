#include "scm/view/source_control_selection_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "scm/source_control_panel_model.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_button_look.h"

SourceControlSelectionToolbar::SourceControlSelectionToolbar(SourceControlPanelModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("selectionToolbar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  count_ = PlainLabel::create(this, DisplayFonts::system(10));
  PlainLabel::setTextColor(count_, Theme::Colors::textSecondary());
  row->addWidget(count_);
  row->addStretch(1);
  auto icon = [this, row](const char* symbol, const char* help, const Theme::DynamicColor& tint, const char* name) {
    auto* button = new IconButton(QString::fromLatin1(symbol), localized(QString::fromLatin1(help)), sourceControlButtonLook(tint), this);
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
    return button;
  };
  stage_ = icon("plus.circle", "Source Control Stage Selected", Theme::Colors::textSecondary, "stageSelected");
  stage_->onClick = [this] { model_->runStage(model_->selectedStageablePaths()); };
  unstage_ = icon("minus.circle", "Source Control Unstage Selected", Theme::Colors::textSecondary, "unstageSelected");
  unstage_->onClick = [this] { model_->requestUnstage(model_->selectedStagedPaths()); };
  discard_ = icon("arrow.uturn.backward", "Source Control Discard Selected", Theme::Colors::alarm, "discardSelected");
  discard_->onClick = [this] { model_->requestDiscard(model_->selectedDiscardablePaths()); };
  clear_ = icon("xmark", "Source Control Clear Selection", Theme::Colors::textSecondary, "clearSelection");
  clear_->onClick = [this] { model_->clearSelection(); };
  for (auto signal : {&SourceControlPanelModel::selectionChanged, &SourceControlPanelModel::sectionsChanged,
                      &SourceControlPanelModel::busyChanged})
    connect(model, signal, this, &SourceControlSelectionToolbar::refresh);
  refresh();
}

void SourceControlSelectionToolbar::refresh() {
  setVisible(!model_->selectedPaths().isEmpty());
  count_->setText(localized(QStringLiteral("Source Control Selected Count")).arg(model_->selectedPaths().size()));
  stage_->setVisible(!model_->selectedStageablePaths().isEmpty());
  unstage_->setVisible(!model_->selectedStagedPaths().isEmpty());
  discard_->setVisible(!model_->selectedDiscardablePaths().isEmpty());
  for (IconButton* button : {stage_, unstage_, discard_, clear_}) button->setEnabled(!model_->busy());
}
