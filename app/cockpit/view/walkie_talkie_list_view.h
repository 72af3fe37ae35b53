// The broadcast sheet's list of cards: project titles, folder headings and rows, stacked 6 apart
// inside the sheet's scrolling area. The list is as tall as all its entries, but only the entries
// over the part of the scrolling area on screen (and half a screen around it) get a widget: row
// widgets and headings come from a pool and go back to it when their entry scrolls away or leaves
// the list. A keystroke that lists or hides hundreds of rows thus moves only the few widgets a
// user can see, and a row that stays on screen keeps its widget. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class WalkieTalkieRowView;

class WalkieTalkieListView : public QWidget {
  Q_OBJECT
 public:
  struct Entry {
    enum class Kind { project, folder, row };
    Kind kind = Kind::row;
    QUuid id;          // rows only: the card's id
    QString text;      // a heading's text, a row's title
    QString subtitle;  // rows only
    bool operator==(const Entry&) const = default;
  };
  static constexpr int kSpacing = 6;

  // `scroller` is the scrolling area the list sits in: its visible part decides what is placed.
  WalkieTalkieListView(QScrollArea* scroller, QWidget* parent);

  // Lists `entries` (none: the empty line) with the ticks of `selected`.
  void present(const QList<Entry>& entries, const QSet<QUuid>& selected);
  // Rows get their keyboard order after this widget.
  void setTabAnchor(QWidget* anchor) { tabAnchor_ = anchor; }

  QLabel* emptyLabel() const { return empty_; }
  // The widget that shows the row of card `id` now; none while that row is off screen or unlisted.
  WalkieTalkieRowView* rowView(const QUuid& id) const { return placedRows_.value(id); }
  // Every entry listed, on screen or not: headings (folder headings after "  ") and row titles.
  QStringList listedTexts() const;
  // How many row widgets the pool made since the list was made.
  int rowViewsMade() const { return rowViewsMade_; }
  // The part of the list, in its own coordinates, whose entries have widgets.
  QRect placedBand() const;

  std::function<void(const QUuid&)> onToggle;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int heightOf(const Entry& entry);
  void measure();
  void layOut();
  void place();
  QWidget* widgetFor(const Entry& entry);
  WalkieTalkieRowView* makeRow();
  void release(const Entry& entry);
  bool holdsFocus(const QWidget* widget) const;
  void orderTabs(const std::vector<int>& placedRows);

  // The scrolling area's visible part; only the pointer is kept, so a scrolling area being
  // destroyed around the list is never called.
  QPointer<QWidget> viewport_;
  QWidget* tabAnchor_ = nullptr;
  QLabel* empty_ = nullptr;
  QList<Entry> entries_;
  QSet<QUuid> selected_;
  std::vector<int> tops_;  // each entry's top, with one more for the list's height
  // Measured once from pool widgets: headings, and rows with and without their subtitle.
  int projectHeight_ = 0;
  int folderHeight_ = 0;
  int rowHeight_ = 0;
  int bareRowHeight_ = 0;
  // Entries placed now, by card id and by heading text; and the widgets free for reuse.
  QHash<QUuid, WalkieTalkieRowView*> placedRows_;
  QHash<QString, QLabel*> placedProjects_;
  QHash<QString, QLabel*> placedFolders_;
  QList<WalkieTalkieRowView*> freeRows_;
  QList<QLabel*> freeProjects_;
  QList<QLabel*> freeFolders_;
  QList<QUuid> tabOrdered_;
  int rowViewsMade_ = 0;
};
