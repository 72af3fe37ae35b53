// The advice sheet over the whole dashboard: a dimmed backdrop that closes it on a click, and at
// the bottom a card with the "Advisor Title" heading, the advice's age, "Advisor Regenerate", the
// close box and the advice rendered as compact markdown in a scroll view at most
// max(0.62 × width, 280) high. The card slides in from the bottom edge and back out on a spring
// (response 0.34 s, damping 0.86) while the backdrop fades with it; while it leaves, the pointer
// passes through to the dashboard. Main thread.
#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/widgets/spring_value.h"

class IconButton;
class MarkdownText;
class QLabel;
class QPushButton;
class QScrollArea;

class UsageAdviceSheet : public QWidget {
  Q_OBJECT
 public:
  UsageAdviceSheet(int width, QWidget* parent = nullptr);

  // The backdrop and the close box call it.
  std::function<void()> onClose;
  // "Advisor Regenerate" calls it.
  std::function<void()> onRegenerate;

  // The scroll view's height cap for a dashboard `width` wide.
  static double scrollHeightCap(int width);
  // "Advisor Age" with the whole minutes from `generatedAt` to `now`, at least 1.
  static QString ageText(const QDateTime& generatedAt, const QDateTime& now);

  // The advice and its age, computed now and not refreshed.
  void setAdvice(const QString& markdown, const std::optional<QDateTime>& generatedAt = std::nullopt);
  // Shows the sheet and slides the card in; slides it out and then hides the sheet.
  void present();
  void dismiss();
  // 0 while the card is out of sight, 1 once it stands at the bottom.
  double progress() const { return slide_.value(); }
  QLabel* age() const { return age_; }
  QPushButton* regenerate() const { return regenerate_; }
  MarkdownText* advice() const { return advice_; }
  QWidget* card() const { return card_; }
  IconButton* closeBox() const { return closeBox_; }
  // Covers the parent and places the card at its bottom.
  void cover();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buildHeader();
  void step();
  void placeCard();

  int width_;
  SpringValue slide_{0.34, 0.86};
  QTimer frames_;
  QLabel* age_ = nullptr;
  QPushButton* regenerate_ = nullptr;
  QWidget* card_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  MarkdownText* advice_ = nullptr;
  IconButton* closeBox_ = nullptr;
};
