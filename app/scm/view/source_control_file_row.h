// One changed file of the source-control list: its status letter, its path (the start elided so
// the name stays visible), a strip of action buttons at the trailing edge while the pointer is
// over it, and the same actions in a context menu. It runs nothing itself: every effect goes out
// through its callbacks. The list recycles rows, so `bind` gives a row another file.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/theme.h"
#include "kit/widgets/click_press.h"

#include "scm/git_file_status.h"

class QMenu;
class SourceControlPathButton;

class SourceControlFileRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 28;

  explicit SourceControlFileRow(QWidget* parent = nullptr);

  // `busy`: a git action runs, and the stage, unstage and discard entries are disabled.
  void bind(const GitFileStatus& row, SourceControlArea area, const QString& worktreePath, bool isSelected,
            bool showAgentEdits, bool busy = false);

  std::function<void(bool additive)> onSelect;
  std::function<void()> onViewDiff;
  std::function<void()> onViewAgentEdits;
  std::function<void()> onStage;
  std::function<void()> onUnstage;
  std::function<void()> onDiscard;

  // The letter shown ("?" shows as "U"); none leaves the badge out.
  static std::optional<QChar> displayedBadge(const GitFileStatus& row);
  static Theme::DynamicColor badgeColor(QChar letter, SourceControlArea area);
  static qreal backgroundOpacity(bool isSelected, bool hovered);
  static int stripItemCount(SourceControlArea area, bool showAgentEdits);
  static int actionChromeWidth(SourceControlArea area, bool showAgentEdits);
  // The relative path under the worktree, or the path itself when it is absolute.
  static QString absolutePath(const QString& relativePath, const QString& worktreePath);

  const GitFileStatus& row() const { return row_; }
  SourceControlArea area() const { return area_; }
  bool hovered() const { return hovered_; }
  bool isSelected() const { return isSelected_; }
  qreal currentBackgroundOpacity() const { return backgroundOpacity(isSelected_, hovered_); }
  int pathTrailingPadding() const;
  // The hover strip; its buttons exist once the pointer has been over the current file.
  QWidget* strip() const { return strip_; }
  QWidget* pathButton() const;
  // The badge as painted: its letter (none: left out) and colour, in the 14-point cell.
  std::optional<QChar> badgeLetter() const { return badgeLetter_; }
  // The badge's colour in the appearance in force; invalid without a badge.
  QColor badgeTint() const { return badgeTint_ ? (*badgeTint_)() : QColor(); }
  QRect badgeRect() const;
  // The context menu of the current file (the caller owns it).
  QMenu* makeContextMenu(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setHovered(bool hovered);
  void rebuildStrip();
  void showStripIfHovered();
  void layoutChildren();
  void revealFile() const;

  GitFileStatus row_;
  SourceControlArea area_ = SourceControlArea::changes;
  QString worktreePath_;
  bool isSelected_ = false;
  bool showAgentEdits_ = false;
  bool busy_ = false;
  bool hovered_ = false;
  ClickPress click_;
  bool stripStale_ = true;
  std::optional<QChar> badgeLetter_;
  std::optional<Theme::DynamicColor> badgeTint_;  // a palette colour, resolved at each paint
  SourceControlPathButton* path_;
  QWidget* strip_;
  QList<QWidget*> gitButtons_;  // the strip's stage, unstage and discard buttons
};
