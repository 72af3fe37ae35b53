// The header of one section of the source-control list: a chevron and the section's title with
// its row count (a click collapses or expands it), then the section's icon buttons.
#pragma once

#include <QWidget>
#include <functional>

#include "scm/source_control_area.h"

class QHBoxLayout;
class QLabel;
class IconButton;

class SourceControlSectionHeader : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 20;

  explicit SourceControlSectionHeader(QWidget* parent = nullptr);

  void bind(SourceControlArea area, int count, bool expanded, bool busy);
  SourceControlArea area() const { return area_; }
  QString title() const;
  QList<IconButton*> iconButtons() const;

  std::function<void()> onToggle;
  std::function<void()> onUnstageAll;
  std::function<void()> onStageSection;
  std::function<void()> onDiscardSection;

  // The title key of a section ("Source Control Staged" and so on).
  static QString titleKey(SourceControlArea area);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuildIcons(bool busy);

  SourceControlArea area_ = SourceControlArea::changes;
  bool expanded_ = true;
  bool bound_ = false;
  QLabel* title_;
  QWidget* icons_;
  QHBoxLayout* iconRow_;
};
