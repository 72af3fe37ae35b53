// The tutorial window's content, fixed at 540 × 640: two tabs, "Gestures" and "Voice", each a
// scrolling column of a header and its sections of cards (an emoji tip, or a spoken command shown
// verbatim over its detail). Long details wrap and grow their card. Static: it reads nothing from
// the rest of the app and looks its texts up when it is built. Main thread.
#pragma once

#include <QWidget>

class QTabWidget;

class TutorialView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 640;

  explicit TutorialView(QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTabWidget* tabs_ = nullptr;
};
