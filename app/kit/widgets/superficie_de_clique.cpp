#include "kit/widgets/superficie_de_clique.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/plain_label.h"

namespace {

QPainterPath roundedShape(const QWidget& widget, qreal raio) {
  QPainterPath path;
  path.addRoundedRect(QRectF(widget.rect()), raio, raio);
  return path;
}

}  // namespace

SuperficieDeClique::SuperficieDeClique(QWidget* label, qreal raio, Theme::DynamicColor realce, QWidget* parent)
    : QAbstractButton(parent), label_(label), raio_(raio), realce_(realce) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 3, 4, 3);
  layout->addWidget(label);
  // Clicks on the label's transparent parts reach the surface too.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onClick) onClick();
  });
}

SuperficieDeClique* SuperficieDeClique::plainText(const QString& text, Theme::DynamicColor ink, const QFont& font,
                                                  QWidget* parent, const QString& objectName) {
  QLabel* label = PlainLabel::create(nullptr, font);
  label->setText(text);
  PlainLabel::setTextColor(label, ink());
  auto* button = new SuperficieDeClique(label, 6, Theme::Colors::rowFill, parent);
  button->setText(text);
  button->setFont(font);
  if (!objectName.isEmpty()) button->setObjectName(objectName);
  return button;
}

// The padded label, as the layout makes it (a button's own hint knows nothing of the label).
QSize SuperficieDeClique::sizeHint() const { return layout()->sizeHint(); }

QSize SuperficieDeClique::minimumSizeHint() const { return layout()->minimumSize(); }

bool SuperficieDeClique::hitButton(const QPoint& pos) const { return roundedShape(*this, raio_).contains(QPointF(pos)); }

void SuperficieDeClique::paintEvent(QPaintEvent*) {
  if (!hover_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedShape(*this, raio_), realce_());
}

void SuperficieDeClique::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SuperficieDeClique::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// Qt sends no leave to a widget hidden under the pointer: shown again, it starts unlit.
void SuperficieDeClique::hideEvent(QHideEvent* event) {
  hover_ = false;
  QAbstractButton::hideEvent(event);
}
