// Owner of the one tutorial window: titled, closable and minimisable, fixed at 540 × 640. The
// first show builds it and centres it on the first screen; a later show brings the same window
// back where it was left. Every show holds the "tutorial" Dock holder and raises the window;
// closing (its ×, Escape or Ctrl+W) only hides it and drops the holder. Main thread.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TutorialView;

class TutorialWindowController : public QObject {
  Q_OBJECT
 public:
  explicit TutorialWindowController(QObject* parent = nullptr);
  ~TutorialWindowController() override;

  void show();

  QWidget* window() const;
  TutorialView* view() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();

  QPointer<QWidget> window_;
  QPointer<TutorialView> view_;
};
