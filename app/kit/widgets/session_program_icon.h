// The square icon that tells what a card runs: the agent's logo, scaled to fit without
// distortion, or the "terminal" symbol one point smaller than the square in the tertiary colour.
#pragma once

#include <QWidget>


class QPainter;

class SessionProgramIcon : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kAgentLogo = QStringLiteral(":/images/claude-code-logo.png");

  // `shell` is whether the card runs a shell rather than the agent.
  SessionProgramIcon(bool shell, qreal size, QWidget* parent = nullptr);

  // The icon drawn into the square `square`, for rows that paint their icon themselves.
  static void paint(QPainter& painter, const QRectF& square, bool shell);

  QSize sizeHint() const override;
  // The rectangle the logo takes inside a square of `side` for an image of `image` size.
  static QRectF fitted(const QSizeF& image, qreal side);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool shell_;
  qreal size_;
};
