#include "scm/diff/view/diff_viewer_view.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "scm/diff/diff_loads.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "worktrees/git_tool_runner.h"
#include "kit/text/outside_text.h"

DiffViewerView::DiffViewerView(const QString& relativePath, bool staged, const QString& worktreePath, QWidget* parent)
    : DiffSheet(QSize(900, 440), QSize(1080, 560), parent),
      relativePath_(relativePath),
      staged_(staged),
      worktreePath_(worktreePath) {
  setObjectName(QStringLiteral("diffViewer"));
  setWindowTitle(OutsideText::oneLine(relativePath));
  header_ = new DiffSheetHeader(OutsideText::oneLine(relativePath),
                                localized(staged ? QStringLiteral("Source Control Diff Staged")
                                                 : QStringLiteral("Source Control Diff Unstaged")),
                                this);
  column()->addWidget(header_);
  panel_ = new DiffScrollPanel(this);
  body_ = new DiffSheetBody(panel_, QStringLiteral("Source Control Diff Empty"), this);
  body_->onOpenExternal = [this] { ExternalOpen::file(ExternalOpen::joined(worktreePath_, relativePath_)); };
  column()->addWidget(body_, 1);
}

void DiffViewerView::showEvent(QShowEvent* event) {
  DiffSheet::showEvent(event);
  if (!event->spontaneous()) load();
}

void DiffViewerView::load() {
  loading_ = true;
  showCurrentState();
  GitWorktrees::offload(
      this,
      [path = relativePath_, staged = staged_, worktree = worktreePath_] {
        return DiffLoads::loadFileDiff(path, staged, worktree);
      },
      [this](DiffLoads::FileDiffLoad result) {
        renamedFrom_ = result.renamedFrom;
        if (renamedFrom_)
          header_->setSubtitle(localizedFormat(QStringLiteral("Source Control Diff Staged Renamed"), {*renamedFrom_}));
        if (result.tooLarge) {
          tooLarge_ = true;
        } else {
          if (result.error) error_ = *result.error;
          lines_ = std::move(result.content);
          QList<DiffRow> rows;
          rows.reserve(lines_.size());
          for (const DiffLine& line : lines_) rows.append(DiffRow::ofLine(line));
          panel_->setRows(std::move(rows));
        }
        loading_ = false;
        showCurrentState();
        Q_EMIT loaded();
      });
}

void DiffViewerView::showCurrentState() {
  using State = DiffSheetBody::State;
  if (loading_) return body_->showState(State::loading);
  if (tooLarge_) return body_->showState(State::tooLarge);
  if (error_)
    return body_->showState(State::error,
                            error_->isEmpty() ? localized(QStringLiteral("Source Control Git Error")) : *error_);
  body_->showState(lines_.isEmpty() ? State::empty : State::content);
}
