#include "cockpit/view/walkie_talkie_list_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "cockpit/view/walkie_talkie_row_view.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/text/outside_text.h"

WalkieTalkieListView::WalkieTalkieListView(QScrollArea* scroller, QWidget* parent) : QWidget(parent), viewport_(scroller->viewport()) {
  setObjectName(QStringLiteral("walkieList"));
  empty_ = PlainLabel::create(this, DisplayFonts::system(11));
  empty_->setText(localized(QStringLiteral("Walkie Empty")));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setContentsMargins(0, 16, 0, 16);
  PlainLabel::setTextColor(empty_, Theme::Colors::textTertiary());
  // What is on screen changes with the scroll position and the size of the visible part.
  viewport_->installEventFilter(this);
  connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, &WalkieTalkieListView::place);
  measure();
  layOut();
}

void WalkieTalkieListView::measure() {
  // One widget of each kind is made now, measured and left in the pool: every heading of a kind,
  // and every row with (or without) a subtitle, is one line of the same fonts, so of one height.
  WalkieTalkieRowView* row = makeRow();
  row->ensurePolished();
  for (const bool subtitled : {true, false}) {
    row->present(QUuid(), QStringLiteral("Xg"), subtitled ? QStringLiteral("Xg") : QString(), false);
    // The nested layouts keep their last size hints until laid out again.
    row->layout()->invalidate();
    row->layout()->activate();
    (subtitled ? rowHeight_ : bareRowHeight_) = row->sizeHint().height();
  }
  row->hide();
  freeRows_.append(row);
  for (const Entry::Kind kind : {Entry::Kind::project, Entry::Kind::folder}) {
    auto* heading = static_cast<QLabel*>(widgetFor(Entry{kind, {}, QStringLiteral("Xg"), {}}));
    heading->ensurePolished();
    (kind == Entry::Kind::project ? projectHeight_ : folderHeight_) = heading->sizeHint().height();
    release(Entry{kind, {}, QStringLiteral("Xg"), {}});
  }
}

int WalkieTalkieListView::heightOf(const Entry& entry) {
  switch (entry.kind) {
    case Entry::Kind::project: return projectHeight_;
    case Entry::Kind::folder: return folderHeight_;
    case Entry::Kind::row: return entry.subtitle.isEmpty() ? bareRowHeight_ : rowHeight_;
  }
  return rowHeight_;
}

void WalkieTalkieListView::present(const QList<Entry>& entries, const QSet<QUuid>& selected) {
  const bool sameEntries = entries == entries_;
  if (sameEntries && selected == selected_) return;
  selected_ = selected;
  if (!sameEntries) {
    entries_ = entries;
    layOut();
  }
  place();
}

void WalkieTalkieListView::layOut() {
  // The tops follow from the heights alone: no layout pass runs over the entries.
  tops_.assign(size_t(entries_.size()) + 1, 0);
  int top = 0;
  for (qsizetype index = 0; index < entries_.size(); ++index) {
    tops_[size_t(index)] = top;
    top += heightOf(entries_[index]) + kSpacing;
  }
  tops_.back() = top;
  empty_->setVisible(entries_.isEmpty());
  const int height = entries_.isEmpty() ? empty_->sizeHint().height() : top - kSpacing;
  if (entries_.isEmpty()) empty_->setGeometry(0, 0, width(), height);
  setFixedHeight(height);
}

QRect WalkieTalkieListView::placedBand() const {
  const QWidget* viewport = viewport_;
  if (!viewport || !viewport->isAncestorOf(this)) return rect();
  // Half a screen more on each side: the next row is there before a scroll or a Tab reaches it.
  const QPoint origin = mapFrom(viewport, QPoint(0, 0));
  const int margin = viewport->height() / 2;
  return {origin.x(), origin.y() - margin, viewport->width(), viewport->height() + 2 * margin};
}

void WalkieTalkieListView::place() {
  const QRect band = placedBand();
  const auto bottomOf = [this](size_t index) { return tops_[index + 1] - kSpacing; };
  const size_t count = size_t(entries_.size());
  size_t first = 0;
  while (first < count && bottomOf(first) <= band.top()) ++first;
  size_t last = first;
  while (last < count && tops_[last] <= band.bottom()) ++last;

  // Entries off the band give their widgets back first, so that those coming on take them. A row
  // whose checkbox has the keyboard keeps its widget while it is listed.
  std::vector<size_t> placed;
  for (size_t index = first; index < last; ++index) placed.push_back(index);
  for (auto it = placedRows_.cbegin(); it != placedRows_.cend(); ++it) {
    if (!holdsFocus(*it)) continue;
    for (size_t index = 0; index < count; ++index)
      if ((index < first || index >= last) && entries_[qsizetype(index)].kind == Entry::Kind::row &&
          entries_[qsizetype(index)].id == it.key())
        placed.push_back(index);
    break;
  }
  QSet<QUuid> keptRows;
  QSet<QString> keptProjects, keptFolders;
  for (const size_t index : placed) {
    const Entry& entry = entries_[qsizetype(index)];
    if (entry.kind == Entry::Kind::row) keptRows.insert(entry.id);
    else (entry.kind == Entry::Kind::project ? keptProjects : keptFolders).insert(entry.text);
  }
  for (const QUuid& id : placedRows_.keys())
    if (!keptRows.contains(id)) release(Entry{Entry::Kind::row, id, {}, {}});
  for (const QString& text : placedProjects_.keys())
    if (!keptProjects.contains(text)) release(Entry{Entry::Kind::project, {}, text, {}});
  for (const QString& text : placedFolders_.keys())
    if (!keptFolders.contains(text)) release(Entry{Entry::Kind::folder, {}, text, {}});

  std::sort(placed.begin(), placed.end());
  std::vector<int> rows;
  for (const size_t index : placed) {
    const Entry& entry = entries_[qsizetype(index)];
    QWidget* widget = widgetFor(entry);
    widget->setGeometry(0, tops_[index], width(), heightOf(entry));
    if (entry.kind == Entry::Kind::row) {
      static_cast<WalkieTalkieRowView*>(widget)->present(entry.id, entry.text, entry.subtitle, selected_.contains(entry.id));
      rows.push_back(int(index));
    }
    widget->show();
  }
  if (entries_.isEmpty()) empty_->setGeometry(0, 0, width(), height());
  orderTabs(rows);
}

QWidget* WalkieTalkieListView::widgetFor(const Entry& entry) {
  if (entry.kind == Entry::Kind::row) {
    WalkieTalkieRowView*& view = placedRows_[entry.id];
    if (view) return view;
    return view = freeRows_.isEmpty() ? makeRow() : freeRows_.takeLast();
  }
  const bool folder = entry.kind == Entry::Kind::folder;
  QLabel*& label = (folder ? placedFolders_ : placedProjects_)[entry.text];
  if (!label) {
    QList<QLabel*>& free = folder ? freeFolders_ : freeProjects_;
    if (!free.isEmpty()) {
      label = free.takeLast();
    } else {
      label = PlainLabel::create(this, folder ? DisplayFonts::system(9.5) : DisplayFonts::system(10, QFont::DemiBold));
      label->setObjectName(folder ? QStringLiteral("walkieWorkspaceHeading") : QStringLiteral("walkieProjectHeading"));
      label->setContentsMargins(folder ? 4 : 0, 0, 0, 0);
      PlainLabel::setTextColor(label, folder ? Theme::Colors::textTertiary() : Theme::Colors::textSecondary());
    }
  }
  label->setText(OutsideText::oneLine(entry.text));
  return label;
}

WalkieTalkieRowView* WalkieTalkieListView::makeRow() {
  auto* view = new WalkieTalkieRowView(this);
  view->onToggle = [this](const QUuid& id) {
    if (onToggle) onToggle(id);
  };
  ++rowViewsMade_;
  return view;
}

void WalkieTalkieListView::release(const Entry& entry) {
  if (entry.kind == Entry::Kind::row) {
    if (WalkieTalkieRowView* view = placedRows_.take(entry.id)) {
      view->hide();
      freeRows_.append(view);
    }
    return;
  }
  const bool folder = entry.kind == Entry::Kind::folder;
  if (QLabel* label = (folder ? placedFolders_ : placedProjects_).take(entry.text)) {
    label->hide();
    (folder ? freeFolders_ : freeProjects_).append(label);
  }
}

bool WalkieTalkieListView::holdsFocus(const QWidget* widget) const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == widget || widget->isAncestorOf(focus));
}

void WalkieTalkieListView::orderTabs(const std::vector<int>& placedRows) {
  // Pool widgets are reused out of order: Tab must still walk the rows from top to bottom.
  QList<QUuid> ids;
  for (const int index : placedRows) ids.append(entries_[index].id);
  if (ids == tabOrdered_) return;
  tabOrdered_ = ids;
  QWidget* previous = tabAnchor_;
  for (const QUuid& id : std::as_const(ids)) {
    QWidget* check = placedRows_.value(id)->checkBox();
    if (previous) QWidget::setTabOrder(previous, check);
    previous = check;
  }
}

QStringList WalkieTalkieListView::listedTexts() const {
  QStringList texts;
  for (const Entry& entry : entries_)
    texts.append((entry.kind == Entry::Kind::folder ? QStringLiteral("  ") : QString()) + OutsideText::oneLine(entry.text));
  return texts;
}

bool WalkieTalkieListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_ && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void WalkieTalkieListView::moveEvent(QMoveEvent* event) {
  // A tag strip shown above moves the list down: other entries come on screen.
  QWidget::moveEvent(event);
  place();
}

void WalkieTalkieListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}
