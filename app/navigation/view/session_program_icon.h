// The square icon that tells what a card runs: the agent's logo, scaled to fit without
// distortion, or the "terminal" symbol one point smaller than the square in the tertiary colour.
#pragma once

#include <QWidget>

#include "card/cockpit_program.h"

class QPainter;

class SessionProgramIcon : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kAgentLogo = QStringLiteral(":/images/claude-code-logo.png");

  SessionProgramIcon(const CockpitProgram& program, qreal size, QWidget* parent = nullptr);

  // The icon drawn into the square `square`, for rows that paint their icon themselves.
  static void paint(QPainter& painter, const QRectF& square, const CockpitProgram& program);

  const CockpitProgram& program() const { return program_; }
  qreal side() const { return size_; }
  QSize sizeHint() const override;
  // The rectangle the logo takes inside a square of `side` for an image of `image` size.
  static QRectF fitted(const QSizeF& image, qreal side);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CockpitProgram program_;
  qreal size_;
};
