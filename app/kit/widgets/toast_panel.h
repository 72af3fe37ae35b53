// The floating panel that shows a toaster's toasts at the top right of the overlay screen: it slides
// each toast in from the right and out again, never takes focus, and takes clicks only while the
// toast has an action (a click runs it through the toaster). Attached to its toaster for its life.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "kit/toaster.h"

class QPropertyAnimation;
class QWidget;

class ToastPanel : public QObject, public Toaster::Presenter {
  Q_OBJECT
 public:
  static constexpr int width = 340;
  static constexpr int height = 62;
  static constexpr int margin = 16;
  static constexpr int slideInMs = 280;

  // The panel of Toaster::shared(), created on first use and never released. Main thread only.
  static ToastPanel& shared();
  // Shows `toaster`'s toasts from now on; it must outlive the panel.
  explicit ToastPanel(Toaster& toaster, QObject* parent = nullptr);
  ~ToastPanel() override;

  // Placement in a screen's available geometry (Qt coordinates).
  static QPoint shownOrigin(const QRect& visibleFrame);
  static QPoint hiddenOrigin(const QRect& visibleFrame);

  // The top-level window; none before the first toast.
  QWidget* widget() const;

  void slideIn(const Toaster::Item& item, QScreen* screen) override;
  void slideOut(QScreen* screen, std::function<void()> done) override;

 private:
  void ensureWidget();

  Toaster& toaster_;
  QPointer<QWidget> panel_;
  QPropertyAnimation* animation_ = nullptr;
};
