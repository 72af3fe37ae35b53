#include "scm/diff/view/agent_edit_diff_viewer_view.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "scm/agent_edit_diff_builder.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "scm/recent_work_cache.h"
#include "kit/text/outside_text.h"

AgentEditDiffViewerView::AgentEditDiffViewerView(const QString& relativePath, const QString& worktreePath,
                                                 const QString& sessionId, const QString& sessionName,
                                                 RecentWorkCache* recentWork, QWidget* parent)
    : DiffSheet(QSize(900, 440), QSize(1080, 560), parent),
      relativePath_(relativePath),
      worktreePath_(worktreePath),
      sessionId_(sessionId),
      recentWork_(recentWork) {
  setObjectName(QStringLiteral("agentEditDiffViewer"));
  setWindowTitle(OutsideText::oneLine(relativePath));
  column()->addWidget(new DiffSheetHeader(OutsideText::oneLine(relativePath),
                                          localized(QStringLiteral("Source Control Agent Diff Session")).arg(sessionName),
                                          this));
  panel_ = new DiffScrollPanel(this);
  body_ = new DiffSheetBody(panel_, QStringLiteral("Source Control Agent Diff Empty"), this);
  column()->addWidget(body_, 1);
  showCurrentState();
}

void AgentEditDiffViewerView::showEvent(QShowEvent* event) {
  DiffSheet::showEvent(event);
  if (!event->spontaneous()) load();
}

void AgentEditDiffViewerView::load() {
  if (!recentWork_) return;
  loading_ = true;
  const QString absolute = ExternalOpen::joined(worktreePath_, relativePath_);
  const bool atOnce = recentWork_->whenCurrent(sessionId_, this, [this, absolute](const EditExtractor::RecentWork& work) {
    const AgentEditDiffBuilder::FileEdits edits = AgentEditDiffBuilder::fileEdits(work, absolute);
    lines_.clear();
    writeOnly_ = edits.kind == AgentEditDiffBuilder::FileEdits::Kind::writeOnly;
    if (edits.kind == AgentEditDiffBuilder::FileEdits::Kind::edits)
      lines_ = AgentEditDiffBuilder::buildLines(relativePath_, edits.changes);
    empty_ = !writeOnly_ && lines_.isEmpty();
    QList<DiffRow> rows;
    for (const DiffLine& line : lines_) rows.append(DiffRow::ofLine(line));
    panel_->setRows(std::move(rows));
    loading_ = false;
    showCurrentState();
    Q_EMIT loaded();
  });
  if (!atOnce) showCurrentState();
}

void AgentEditDiffViewerView::showCurrentState() {
  using State = DiffSheetBody::State;
  if (loading_) return body_->showState(State::loading);
  if (writeOnly_) {
    body_->setEmptyText(localized(QStringLiteral("Source Control Agent Diff Write Only")), Theme::Colors::textSecondary());
    return body_->showState(State::empty);
  }
  if (empty_) {
    body_->setEmptyText(localized(QStringLiteral("Source Control Agent Diff Empty")), Theme::Colors::textTertiary());
    return body_->showState(State::empty);
  }
  body_->showState(State::content);
}
