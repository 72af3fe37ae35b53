// The keep-warm instrument of a supervised card: three bottle marks, one per keep-warm ping the
// supervisor may still spend, on a rounded frame whose alarm-coloured outline runs clockwise from
// the top centre as the cache window's time to live runs out. It draws only the plain values it is
// given and keeps no clock: its owner calls `tick` on the cache bars' shared clock, and a tick
// repaints only when the drawn share changed. A click, only while a window is armed, runs
// `onExplain` (the owner opens the cache explainer). Main thread.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class TendrelBottlesView : public QWidget {
  Q_OBJECT
 public:
  struct Inputs {
    int used = 0;
    bool expired = false;
    std::optional<QDateTime> armedAt;
    double ttl = 300;
    std::optional<QString> invalidatedBy;
    bool operator==(const Inputs&) const = default;
  };
  static constexpr double kCornerRadius = 6;
  static constexpr int kPadX = 8;
  static constexpr int kPadY = 3;

  // Marks of `size` points.
  explicit TendrelBottlesView(double size, QWidget* parent = nullptr);

  void setInputs(const Inputs& inputs, const QDateTime& now);
  // Redraws for `now` when the spent share of the window moved.
  void tick(const QDateTime& now);

  const Inputs& inputs() const { return inputs_; }
  double shownFraction() const { return fraction_; }
  bool armed() const { return inputs_.armedAt.has_value(); }
  // One mark drawn as the emoji font or, without it, our own bottle; spent marks grey and faint
  // with their transparency kept. Cached per size, pixel ratio and look.
  static QImage mark(int side, qreal dpr, bool spent, bool useEmojiFont = true);
  static bool hasEmojiFont();

  std::function<void()> onExplain;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void applyArmed();
  const QPixmap& background();

  int side_;
  Inputs inputs_;
  double fraction_ = -1;
  QPixmap background_;
  QString backgroundKey_;
};
