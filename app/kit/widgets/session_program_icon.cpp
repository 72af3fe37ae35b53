#include "kit/widgets/session_program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "kit/theme.h"
#include "kit/widgets/symbols.h"

SessionProgramIcon::SessionProgramIcon(bool shell, qreal size, QWidget* parent)
    : QWidget(parent), shell_(shell), size_(size) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SessionProgramIcon::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

QRectF SessionProgramIcon::fitted(const QSizeF& image, qreal side) {
  if (image.width() <= 0 || image.height() <= 0) return {0, 0, side, side};
  const qreal scale = std::min(side / image.width(), side / image.height());
  const QSizeF drawn = image * scale;
  return {(side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn.width(), drawn.height()};
}

void SessionProgramIcon::paint(QPainter& painter, const QRectF& square, bool shell) {
  const qreal side = std::min(square.width(), square.height());
  if (shell) {
    const qreal symbol = std::max<qreal>(0, side - 1);
    const qreal inset = (side - symbol) / 2;
    Symbols::paint(painter, QStringLiteral("terminal"),
                   QRectF(square.left() + inset, square.top() + inset, symbol, symbol), Theme::Colors::textTertiary());
    return;
  }
  static const QPixmap logo(kAgentLogo);
  if (logo.isNull()) {
    Symbols::paint(painter, QStringLiteral("sparkle"), QRectF(square.topLeft(), QSizeF(side, side)),
                   Theme::Colors::accent());
    return;
  }
  painter.drawPixmap(fitted(QSizeF(logo.size()), side).translated(square.topLeft()), logo, QRectF(logo.rect()));
}

void SessionProgramIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  paint(painter, QRectF(0, 0, size_, size_), shell_);
}
