#include "scm/view/source_control_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/plain_tooltip.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/commit_message/view/commit_message_generate_button.h"
#include "scm/source_control_panel_model.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_button_look.h"

SourceControlHeader::SourceControlHeader(SourceControlPanelModel* model, CommitMessageGenerator* generator,
                                         QWidget* parent)
    : QWidget(parent), model_(model), generator_(generator) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  column->addLayout(row);
  // Elided, never cut, where a narrow panel leaves its buttons little room.
  auto* title = new ElidedLabel(this);
  title->setObjectName(QStringLiteral("sourceControlTitle"));
  title->setFont(DisplayFonts::system(11, QFont::DemiBold));
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::textSecondary());
  title->setPalette(palette);
  title->setText(localized(QStringLiteral("Source Control Title")));
  row->addWidget(title);
  row->addStretch(1);
  // The worktree's name has the whole width of a line of its own: the buttons leave the title row
  // no room for it in a narrow panel, and the panel must always say which worktree it acts on.
  worktreeName_ = new ElidedLabel(this);
  worktreeName_->setObjectName(QStringLiteral("sourceControlWorktree"));
  worktreeName_->setFont(DisplayFonts::system(11));
  palette.setColor(QPalette::WindowText, Theme::Colors::textTertiary());
  worktreeName_->setPalette(palette);
  worktreeName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(worktreeName_);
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
  const Theme::DynamicColor tint = Theme::Colors::textSecondary;
  combined_ = new IconButton(QStringLiteral("doc.on.doc"), localized(QStringLiteral("Source Control Combined Diff")), sourceControlButtonLook(tint), this);
  combined_->setObjectName(QStringLiteral("combinedDiff"));
  combined_->onClick = [this] {
    if (onCombinedDiff) onCombinedDiff();
  };
  row->addWidget(combined_);
  sessionEdits_ = new IconButton(QStringLiteral("sparkles"), localized(QStringLiteral("Source Control Agent Edits All")), sourceControlButtonLook(tint), this);
  sessionEdits_->setObjectName(QStringLiteral("sessionAgentEdits"));
  sessionEdits_->onClick = [this] {
    if (onSessionAgentEdits) onSessionAgentEdits();
  };
  row->addWidget(sessionEdits_);
  refresh_ = new IconButton(QStringLiteral("arrow.clockwise"), localized(QStringLiteral("Source Control Refresh")), sourceControlButtonLook(tint), this);
  refresh_->setObjectName(QStringLiteral("refresh"));
  refresh_->onClick = [this] { model_->refresh(); };
  row->addWidget(refresh_);
  connect(model, &SourceControlPanelModel::agentEditsChanged, this, &SourceControlHeader::refreshControls);
  connect(model, &SourceControlPanelModel::busyChanged, this, &SourceControlHeader::refreshControls);
  connect(model, &SourceControlPanelModel::sectionsChanged, this, &SourceControlHeader::refreshControls);
  connect(generator, &CommitMessageGenerator::generatingChanged, this, &SourceControlHeader::refreshControls);
  refreshControls();
}

void SourceControlHeader::refreshControls() {
  const std::optional<QString> worktree = model_->shownWorktree();
  worktreeName_->setText(worktree ? SourceControlPanelModel::worktreeName(*worktree) : QString());
  worktreeName_->setToolTip(worktree ? PlainTooltip::of(*worktree) : QString());
  worktreeName_->setVisible(worktree.has_value());
  busy_->setVisible(model_->busy());
  generate_->setGenerating(generator_->generating());
  const bool idleWithWorktree = !model_->busy() && model_->shownWorktree();
  generate_->setEnabled(idleWithWorktree && !model_->rows(SourceControlArea::staged).isEmpty());
  combined_->setEnabled(idleWithWorktree && !model_->sections().isEmpty());
  sessionEdits_->setVisible(model_->sessionAgentEditsAvailable());
  refresh_->setEnabled(idleWithWorktree);
}
