// A collapsible section of the navigator: a 28-point header (chevron, upper-case title, optional
// count capsule, the caller's actions while the pointer is over it) and, while open, a scrolling
// column of rows. Rows are keyed by id: a reload with ids it already has refreshes those widgets
// in place (hover, cursors and hints survive the store's frequent changes) and makes widgets only
// for new ids. A closed pane never calls its row builder; opening it builds the rows. Only rows
// that meet the visible part of the column are shown; the others are hidden until scrolled to.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

struct NavigatorPaneRow {
  QString id;
  std::function<QWidget*()> make;          // the widget, the first time this id appears
  std::function<void(QWidget*)> refresh;   // new state for the widget kept for this id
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
  QWidget* row(const QString& id) const;
  int rowCount() const { return static_cast<int>(order_.size()); }
  // Row widgets made and destroyed since the pane was created.
  int rowsMade() const { return made_; }
  int rowsDestroyed() const { return destroyed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggle();
  void layoutRows();
  void showRowsInView();

  QString title_;
  std::optional<int> count_;
  QString hint_;
  bool open_;
  QWidget* header_;
  QWidget* actions_;
  Content content_;
  QScrollArea* scroll_ = nullptr;
  QWidget* column_ = nullptr;
  QHash<QString, QWidget*> rows_;
  std::vector<QWidget*> order_;
  int made_ = 0;
  int destroyed_ = 0;
};
