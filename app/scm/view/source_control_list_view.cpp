#include "scm/view/source_control_list_view.h"

#include <QScrollBar>
#include <algorithm>

#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_file_row.h"
#include "scm/view/source_control_section_header.h"

namespace {

constexpr int kScmListInset = 8;       // above the first and below the last section
constexpr int kScmSectionSpacing = 12;
constexpr int kScmRowSpacing = 2;      // between a section's header and rows
constexpr int kScmHorizontalInset = 4;

}  // namespace

SourceControlListView::SourceControlListView(SourceControlPanelModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(28);
  connect(model, &SourceControlPanelModel::sectionsChanged, this, &SourceControlListView::rebuildItems);
  connect(model, &SourceControlPanelModel::collapsedChanged, this, &SourceControlListView::rebuildItems);
  connect(model, &SourceControlPanelModel::selectionChanged, this, &SourceControlListView::placeVisible);
  connect(model, &SourceControlPanelModel::agentEditsChanged, this, &SourceControlListView::placeVisible);
  connect(model, &SourceControlPanelModel::busyChanged, this, &SourceControlListView::placeVisible);
  rebuildItems();
}

void SourceControlListView::rebuildItems() {
  items_.clear();
  int y = kScmListInset;
  const auto& sections = model_ ? model_->sections() : QList<SourceControlPanelModel::Section>{};
  for (int s = 0; s < sections.size(); ++s) {
    if (s > 0) y += kScmSectionSpacing;
    items_.append(Item{true, s, 0, y});
    y += SourceControlSectionHeader::kHeight;
    if (model_->collapsedSections().contains(sections[s].area)) continue;
    for (int r = 0; r < sections[s].rows.size(); ++r) {
      y += kScmRowSpacing;
      items_.append(Item{false, s, r, y});
      y += SourceControlFileRow::kHeight;
    }
  }
  contentHeight_ = items_.isEmpty() ? 0 : y + kScmListInset;
  verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  placeVisible();
}

void SourceControlListView::placeVisible() {
  const int top = verticalScrollBar()->value();
  const int bottom = top + viewport()->height();
  // The first item whose bottom is below the viewport's top.
  auto first = std::lower_bound(items_.cbegin(), items_.cend(), top, [](const Item& item, int y) {
    const int height = item.isHeader ? SourceControlSectionHeader::kHeight : SourceControlFileRow::kHeight;
    return item.top + height <= y;
  });
  rowsInUse_ = 0;
  headersInUse_ = 0;
  const int width = viewport()->width() - 2 * kScmHorizontalInset;
  for (auto it = first; it != items_.cend() && it->top < bottom; ++it) {
    if (it->isHeader) {
      if (headersInUse_ == headerPool_.size()) headerPool_.append(makeHeader());
      SourceControlSectionHeader* header = headerPool_[headersInUse_++];
      bindHeader(header, *it);
      header->setGeometry(kScmHorizontalInset, it->top - top, width, SourceControlSectionHeader::kHeight);
      header->show();
    } else {
      if (rowsInUse_ == rowPool_.size()) rowPool_.append(makeRow());
      SourceControlFileRow* row = rowPool_[rowsInUse_++];
      row->setGeometry(kScmHorizontalInset, it->top - top, width, SourceControlFileRow::kHeight);
      bindRow(row, *it);
      row->show();
    }
  }
  for (int i = rowsInUse_; i < rowPool_.size(); ++i) rowPool_[i]->hide();
  for (int i = headersInUse_; i < headerPool_.size(); ++i) headerPool_[i]->hide();
}

void SourceControlListView::bindRow(SourceControlFileRow* widget, const Item& item) {
  const auto& section = model_->sections()[item.section];
  const GitFileStatus& status = section.rows[item.row];
  const QString worktree = model_->shownWorktree().value_or(QString());
  const SourceControlArea area = section.area;
  const QString path = status.relativePath;
  QPointer<SourceControlPanelModel> model = model_;
  widget->onSelect = [model, path](bool additive) {
    if (model) model->toggleSelection(path, additive);
  };
  widget->onViewDiff = [model, path, area] {
    if (model) model->viewDiff(path, area);
  };
  widget->onViewAgentEdits = [model, path] {
    if (model) model->viewAgentEdits(path);
  };
  widget->onUnstage = [model, path] {
    if (model) model->requestUnstage({path});
  };
  widget->onDiscard = [model, path] {
    if (model) model->requestDiscard({path});
  };
  widget->onStage = [model, path] {
    if (model) model->runStage({path});
  };
  widget->bind(status, area, worktree, model_->selectedPaths().contains(path), model_->rowHasAgentEdits(path),
               model_->busy());
}

void SourceControlListView::bindHeader(SourceControlSectionHeader* widget, const Item& item) {
  const auto& section = model_->sections()[item.section];
  const SourceControlArea area = section.area;
  QPointer<SourceControlPanelModel> model = model_;
  widget->onToggle = [model, area] {
    if (model) model->toggleSection(area);
  };
  widget->onUnstageAll = [model] {
    if (!model) return;
    QStringList paths;
    for (const GitFileStatus& row : model->rows(SourceControlArea::staged)) paths.append(row.relativePath);
    model->requestUnstage(paths);
  };
  widget->onStageSection = [model, area] {
    if (!model) return;
    QStringList paths;
    for (const GitFileStatus& row : model->rows(area)) paths.append(row.relativePath);
    model->runStage(paths);
  };
  widget->onDiscardSection = [model] {
    if (!model) return;
    QStringList paths;
    for (const GitFileStatus& row : model->rows(SourceControlArea::changes)) paths.append(row.relativePath);
    model->requestDiscard(paths);
  };
  widget->bind(area, static_cast<int>(section.rows.size()), !model_->collapsedSections().contains(area), model_->busy());
}

SourceControlFileRow* SourceControlListView::makeRow() { return new SourceControlFileRow(viewport()); }

SourceControlSectionHeader* SourceControlListView::makeHeader() { return new SourceControlSectionHeader(viewport()); }

QList<SourceControlFileRow*> SourceControlListView::shownRows() const { return rowPool_.mid(0, rowsInUse_); }

QList<SourceControlSectionHeader*> SourceControlListView::shownHeaders() const {
  return headerPool_.mid(0, headersInUse_);
}

void SourceControlListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  placeVisible();
}

void SourceControlListView::scrollContentsBy(int, int) { placeVisible(); }
