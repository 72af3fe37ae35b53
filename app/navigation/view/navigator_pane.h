// A collapsible section of the navigator: a 28-point header (chevron, upper-case title, optional
// count capsule, the caller's actions while the pointer is over it) and, while open, a scrolling
// column of rows. Rows are keyed by id: a reload with ids it already has refreshes those widgets
// in place (hover, cursors and hints survive the store's frequent changes) and makes widgets only
// for new ids. A closed pane never calls its row builder; opening it builds the rows. The column's
// height comes from the rows' heights, and a row widget is made, placed and shown only once its
// band meets the visible part of the column; rows scrolled out of view are hidden, not destroyed.
#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

struct NavigatorPaneRow {
  QString id;
  std::function<QWidget*()> make;          // the widget, the first time this id comes into view
  std::function<void(QWidget*)> refresh;   // new state for the widget kept for this id
  int height = 0;                          // the row's fixed height; 0: unknown, so made at once
};

class NavigatorPane : public QWidget {
  Q_OBJECT
 public:
  using Content = std::function<std::vector<NavigatorPaneRow>()>;
  static constexpr int headerHeight = 28;

  // Takes ownership of the actions widget (may be null).
  NavigatorPane(QString title, std::optional<int> count, QString hint, bool open, QWidget* actions, Content content,
                QWidget* parent = nullptr);

  void setCount(std::optional<int> count);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  // Runs the row builder again when open.
  void reload();
  std::function<void(bool)> onOpenChanged;

  QWidget* header() const { return header_; }
  QWidget* actions() const { return actions_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The title as drawn, and the count text; none without a count.
  QString displayedTitle() const { return title_.toUpper(); }
  std::optional<QString> countText() const;
  bool headerHovering() const;
  // The widget made for id; none while the row has not come into view (or is not listed).
  QWidget* row(const QString& id) const;
  // The widget for id, made and placed now if it has not come into view yet; none if not listed.
  QWidget* rowWidget(const QString& id);
  // Where the row sits in the column, made or not; empty if not listed.
  QRect rowGeometry(const QString& id) const;
  int rowCount() const { return static_cast<int>(order_.size()); }
  // Row widgets made and destroyed since the pane was created.
  int rowsMade() const { return made_; }
  int rowsDestroyed() const { return destroyed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One listed row: its place in the column, and its widget once made.
  struct Slot {
    QString id;
    int y = 0;
    int height = 0;
    std::function<QWidget*()> make;
    QWidget* widget = nullptr;
  };

  void toggle();
  void layoutRows();
  void showRowsInView();
  void place(Slot& slot);
  QWidget* materialize(Slot& slot);

  QString title_;
  std::optional<int> count_;
  QString hint_;
  bool open_;
  QWidget* header_;
  QWidget* actions_;
  Content content_;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  QHash<QString, QWidget*> rows_;   // made widgets by id
  std::vector<Slot> order_;
  QHash<QString, size_t> index_;    // id -> position in order_
  std::vector<QWidget*> shown_;     // the widgets shown over the visible band
  int rowWidth_ = 0;
  int made_ = 0;
  int destroyed_ = 0;
};
