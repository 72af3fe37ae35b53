// The workspace chip at the start of the navigator's toolbar: a full-width, 22-point button naming
// the active workspace (the store's fallback: the first one), or "Navigator Workspace Label" when
// there is none, cut in the middle and never wrapped, with a "chevron.down" at its end, on the
// row fill at 0.6 opacity in a 5-point rounded rectangle that is also its hit area. It carries the
// pointing hand and the control hint "ws-chip" (priority 10). A click runs `onClick`.
//
// Main thread only. It repaints when the workspaces or the active id change; the store outlives it.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <functional>

class WorkspaceStore;

class WorkspaceChip : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int chipHeight = 22;
  static constexpr qreal cornerRadius = 5;

  WorkspaceChip(WorkspaceStore& workspace, QWidget* parent = nullptr);

  std::function<void()> onClick;

  // The full title, and the one shown in the chip's width.
  QString title() const;
  QString shownTitle() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF titleRect() const;

  QPointer<WorkspaceStore> workspace_;
};
