#include "scm/diff/view/three_way_diff_viewer_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "scm/diff/diff_loads.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "worktrees/git_tool_runner.h"
#include "kit/text/outside_text.h"

namespace {

const char* columnTitleKey(ThreeWayDiffViewerView::Column column) {
  switch (column) {
    case ThreeWayDiffViewerView::Column::ours: return "Source Control Three Way Ours";
    case ThreeWayDiffViewerView::Column::base: return "Source Control Three Way Base";
    case ThreeWayDiffViewerView::Column::theirs: return "Source Control Three Way Theirs";
  }
  return "";
}

QList<DiffRow> columnRows(const ThreeWayColumnViewModel& column) {
  QList<DiffRow> rows;
  if (column.lines.isEmpty()) {
    rows.append(DiffRow::of(DiffRowRole::emptyColumn, localized(QStringLiteral("Source Control Three Way Empty"))));
    return rows;
  }
  rows.reserve(column.lines.size());
  for (qsizetype i = 0; i < column.lines.size(); ++i)
    rows.append(DiffRow::ofColumnLine(
        column.lines[i], i < column.highlights.size() ? column.highlights[i] : ThreeWayLineHighlight::context));
  return rows;
}

}  // namespace

ThreeWayDiffViewerView::ThreeWayDiffViewerView(const QString& relativePath, const QString& worktreePath, QWidget* parent)
    : DiffSheet(QSize(1280, 440), QSize(1440, 560), parent), relativePath_(relativePath), worktreePath_(worktreePath) {
  setObjectName(QStringLiteral("threeWayDiffViewer"));
  setWindowTitle(OutsideText::oneLine(relativePath));
  column()->addWidget(new DiffSheetHeader(OutsideText::oneLine(relativePath),
                                          localized(QStringLiteral("Source Control Three Way Title")), this));
  auto* columns = new QWidget(this);
  auto* row = new QHBoxLayout(columns);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (Column c : {Column::ours, Column::base, Column::theirs}) row->addWidget(makeColumn(c, columns), 1);
  body_ = new DiffSheetBody(columns, QStringLiteral("Source Control Three Way Unavailable"), this);
  body_->onOpenExternal = [this] { ExternalOpen::file(ExternalOpen::joined(worktreePath_, relativePath_)); };
  column()->addWidget(body_, 1);
}

QWidget* ThreeWayDiffViewerView::makeColumn(Column which, QWidget* parent) {
  const bool anchor = which == Column::base;
  auto* box = new QWidget(parent);
  auto* stack = new QVBoxLayout(box);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(4);
  QLabel* title = PlainLabel::create(box, DisplayFonts::system(10, anchor ? QFont::Bold : QFont::DemiBold));
  PlainLabel::setTextColor(title, anchor ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary());
  title->setText(localized(QString::fromLatin1(columnTitleKey(which))));
  stack->addWidget(title);
  auto* divider = new QFrame(box);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette palette = divider->palette();
  palette.setColor(QPalette::Window, anchor ? Theme::withOpacity(Theme::Colors::accent(), 0.35)
                                            : QColor(Theme::Colors::hairline()));
  divider->setPalette(palette);
  stack->addWidget(divider);
  auto* panel = new DiffScrollPanel(box);
  panel->setObjectName(QStringLiteral("threeWayColumn.") + QString::fromLatin1(columnTitleKey(which)).section(' ', -1));
  panel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (anchor) panel->setFrame({0.5, Theme::withOpacity(Theme::Colors::accent(), 0.35), 1.5});
  stack->addWidget(panel, 1);
  panels_[int(which)] = panel;
  return box;
}

void ThreeWayDiffViewerView::showEvent(QShowEvent* event) {
  DiffSheet::showEvent(event);
  if (!event->spontaneous()) load();
}

void ThreeWayDiffViewerView::load() {
  loading_ = true;
  body_->showState(DiffSheetBody::State::loading);
  GitWorktrees::offload(
      this, [path = relativePath_, worktree = worktreePath_] { return DiffLoads::loadThreeWay(path, worktree); },
      [this](DiffLoads::ThreeWayLoad result) {
        if (result.tooLarge) tooLarge_ = true;
        else if (result.unavailable) error_ = localized(QStringLiteral("Source Control Three Way Unavailable"));
        else columns_ = std::move(result.columns);
        loading_ = false;
        showColumns();
        Q_EMIT loaded();
      });
}

void ThreeWayDiffViewerView::showColumns() {
  using State = DiffSheetBody::State;
  if (tooLarge_) return body_->showState(State::tooLarge);
  if (error_) return body_->showState(State::error, *error_);
  panels_[int(Column::ours)]->setRows(columnRows(columns_.ours));
  panels_[int(Column::base)]->setRows(columnRows(columns_.base));
  panels_[int(Column::theirs)]->setRows(columnRows(columns_.theirs));
  body_->showState(State::content);
}
