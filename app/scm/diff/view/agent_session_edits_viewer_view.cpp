#include "scm/diff/view/agent_session_edits_viewer_view.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "scm/agent_edit_diff_builder.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/recent_work_cache.h"
#include "kit/text/outside_text.h"

AgentSessionEditsViewerView::AgentSessionEditsViewerView(const QString& worktreePath, const QString& sessionId,
                                                         const QString& sessionName, RecentWorkCache* recentWork,
                                                         QWidget* parent)
    : DiffSheet(QSize(560, 420), QSize(760, 560), parent),
      worktreePath_(worktreePath),
      sessionId_(sessionId),
      recentWork_(recentWork) {
  setObjectName(QStringLiteral("agentSessionEditsViewer"));
  const QString title = localized(QStringLiteral("Source Control Agent Edits Title")).arg(OutsideText::oneLine(sessionName));
  setWindowTitle(title);
  QLabel* heading = PlainLabel::create(this, DisplayFonts::system(12, QFont::DemiBold));
  heading->setObjectName(QStringLiteral("agentEditsTitle"));
  heading->setText(title);
  column()->addWidget(heading);
  panel_ = new DiffScrollPanel(this);
  panel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body_ = new DiffSheetBody(panel_, QStringLiteral("Source Control Agent Diff Empty"), this);
  column()->addWidget(body_, 1);
}

void AgentSessionEditsViewerView::showEvent(QShowEvent* event) {
  DiffSheet::showEvent(event);
  if (!event->spontaneous()) load();
}

void AgentSessionEditsViewerView::load() {
  if (!recentWork_) return;
  loading_ = true;
  showCurrentState();
  recentWork_->whenCurrent(sessionId_, this, [this](const EditExtractor::RecentWork& work) {
    sections_ = AgentEditDiffBuilder::sections(work, worktreePath_);
    writeOnlyFiles_ = AgentEditDiffBuilder::writeOnlyFiles(work, worktreePath_);
    QList<DiffRow> rows;
    for (const DiffFileSection& section : sections_) {
      rows.append(DiffRow::of(DiffRowRole::sectionTitle, OutsideText::oneLine(section.path)));
      for (const DiffLine& line : section.lines) rows.append(DiffRow::ofLine(line, DiffRowRole::sessionLine));
    }
    for (const QString& path : writeOnlyFiles_) {
      rows.append(DiffRow::of(DiffRowRole::sectionTitle, OutsideText::oneLine(path)));
      rows.append(DiffRow::of(DiffRowRole::note, localized(QStringLiteral("Source Control Agent Diff Write Only"))));
    }
    panel_->setRows(std::move(rows));
    loading_ = false;
    showCurrentState();
    Q_EMIT loaded();
  });
}

void AgentSessionEditsViewerView::showCurrentState() {
  using State = DiffSheetBody::State;
  if (loading_) return body_->showState(State::loading);
  body_->showState(sections_.isEmpty() && writeOnlyFiles_.isEmpty() ? State::empty : State::content);
}
