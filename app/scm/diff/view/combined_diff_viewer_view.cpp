#include "scm/diff/view/combined_diff_viewer_view.h"

#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/localization_manager.h"
#include "scm/diff/diff_loads.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "scm/diff/view/diff_viewer_presenter.h"
#include "scm/diff/view/diff_viewer_view.h"
#include "worktrees/git_tool_runner.h"
#include "kit/text/outside_text.h"

CombinedDiffViewerView::CombinedDiffViewerView(const QString& worktreePath, QWidget* parent)
    : DiffSheet(QSize(900, 440), QSize(1080, 560), parent), worktreePath_(worktreePath) {
  setObjectName(QStringLiteral("combinedDiffViewer"));
  setWindowTitle(localized(QStringLiteral("Source Control Combined Diff Title")));
  column()->addWidget(new DiffSheetHeader(localized(QStringLiteral("Source Control Combined Diff Title")),
                                          localized(QStringLiteral("Source Control Combined Diff Subtitle")), this));
  panel_ = new DiffScrollPanel(this);
  panel_->onLinkClicked = [this](int row) {
    const auto it = std::find(linkRows_.begin(), linkRows_.end(), row);
    if (it != linkRows_.end()) openPreview(int(it - linkRows_.begin()));
  };
  body_ = new DiffSheetBody(panel_, QStringLiteral("Source Control Diff Empty"), this);
  body_->onOpenExternal = [this] { ExternalOpen::folder(worktreePath_); };
  column()->addWidget(body_, 1);
}

void CombinedDiffViewerView::showEvent(QShowEvent* event) {
  DiffSheet::showEvent(event);
  if (!event->spontaneous()) load();
}

void CombinedDiffViewerView::load() {
  loading_ = true;
  showCurrentState();
  GitWorktrees::offload(
      this, [worktree = worktreePath_] { return DiffLoads::loadCombinedDiff(worktree); },
      [this](DiffLoads::CombinedDiffLoad result) {
        if (result.tooLarge) {
          tooLarge_ = true;
        } else {
          if (result.error) error_ = *result.error;
          sections_ = std::move(result.content);
          showSections();
        }
        loading_ = false;
        showCurrentState();
        Q_EMIT loaded();
      });
}

void CombinedDiffViewerView::showSections() {
  QList<DiffRow> rows;
  linkRows_.clear();
  for (const DiffFileSection& section : sections_) {
    linkRows_.push_back(int(rows.size()));
    rows.append(DiffRow::of(DiffRowRole::sectionLink, OutsideText::oneLine(section.path)));
    for (const DiffLine& line : section.lines) rows.append(DiffRow::ofLine(line));
    rows.append(DiffRow::of(DiffRowRole::divider));
  }
  panel_->setRows(std::move(rows));
}

void CombinedDiffViewerView::openPreview(int sectionIndex) {
  if (sectionIndex < 0 || sectionIndex >= sections_.size()) return;
  filePreview_ = FilePreview{QUuid::createUuid(), sections_[sectionIndex].path};
  if (preview_) preview_->close();
  preview_ = DiffViewerPresenter::present(this, filePreview_->relativePath, false, worktreePath_);
  const QUuid id = filePreview_->id;
  connect(preview_, &QDialog::finished, this, [this, id] {
    if (filePreview_ && filePreview_->id == id) filePreview_.reset();
  });
  Q_EMIT previewOpened(preview_);
}

void CombinedDiffViewerView::showCurrentState() {
  using State = DiffSheetBody::State;
  if (loading_) return body_->showState(State::loading);
  if (tooLarge_) return body_->showState(State::tooLarge);
  if (error_)
    return body_->showState(State::error,
                            error_->isEmpty() ? localized(QStringLiteral("Source Control Git Error")) : *error_);
  body_->showState(sections_.isEmpty() ? State::empty : State::content);
}
