// Draws the explorer's rows: the worktree section headers (chevron, state dot, name, main badge,
// altered count on a rounded fill) and the file tree's entries (chevron for folders, folder or
// document symbol, name, git letter, and for a file under the pointer its diff and open-with
// buttons). Also says where each part lies, for the view's clicks and for tests. Stateless apart
// from the model it reads; main thread.
#pragma once

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

class ExplorerRows;
struct ExplorerRow;

class FileTreeRowPainter : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int entryHeight = 28;
  static constexpr int sectionHeight = 26;
  static constexpr int sectionSpacing = 4;   // between sections
  static constexpr int sectionPadding = 4;   // the explorer's side padding and the tree's indent
  static constexpr int nestedIndent = 14;    // each nested level
  static constexpr int hoverStripWidth = 48;

  explicit FileTreeRowPainter(ExplorerRows* rows, QObject* parent = nullptr);

  // An entry's own leading padding: 4 points a level plus 4.
  static int leadingPadding(int depth) { return 4 * depth + 4; }
  // Where an entry's content (its chevron) starts in the row.
  static int contentLeft(int depth) { return sectionPadding + sectionPadding + nestedIndent * depth + leadingPadding(depth); }
  static QColor gitColor(QChar letter);

  // The hover strip's buttons of a file row spanning `rowRect`.
  static QRect diffButtonRect(const QRect& rowRect);
  static QRect openWithButtonRect(const QRect& rowRect);

  void setHoveredRow(int row) { hoveredRow_ = row; }
  int hoveredRow() const { return hoveredRow_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paintSection(QPainter& painter, const QRect& rect, const ExplorerRow& row) const;
  void paintEntry(QPainter& painter, const QRect& rect, const ExplorerRow& row, bool hovered) const;

  ExplorerRows* rows_;
  int hoveredRow_ = -1;
};
