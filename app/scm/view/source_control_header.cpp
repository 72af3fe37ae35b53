#include "scm/view/source_control_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/commit_message/view/commit_message_generate_button.h"
#include "scm/source_control_panel_model.h"

SourceControlHeader::SourceControlHeader(SourceControlPanelModel* model, CommitMessageGenerator* generator,
                                         QWidget* parent)
    : QWidget(parent), model_(model), generator_(generator) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(11, QFont::DemiBold));
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::textSecondary());
  title->setPalette(palette);
  title->setText(localized(QStringLiteral("Source Control Title")));
  row->addWidget(title);
  row->addStretch(1);
  busy_ = new QProgressBar(this);
  busy_->setObjectName(QStringLiteral("gitBusy"));
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedSize(36, 6);
  row->addWidget(busy_);
  generate_ = new CommitMessageGenerateButton(kControlHeight, this);
  generate_->onGenerate = [this] { generator_->generate(); };
  generate_->onSettings = [this] {
    if (onSettings) onSettings();
  };
  row->addWidget(generate_);
  connect(model, &SourceControlPanelModel::busyChanged, this, &SourceControlHeader::refreshControls);
  connect(model, &SourceControlPanelModel::sectionsChanged, this, &SourceControlHeader::refreshControls);
  connect(generator, &CommitMessageGenerator::generatingChanged, this, &SourceControlHeader::refreshControls);
  refreshControls();
}

void SourceControlHeader::refreshControls() {
  busy_->setVisible(model_->busy());
  generate_->setGenerating(generator_->generating());
  generate_->setEnabled(!model_->busy() && model_->shownWorktree() &&
                        !model_->rows(SourceControlArea::staged).isEmpty());
}
