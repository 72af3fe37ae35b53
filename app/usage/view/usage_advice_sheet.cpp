#include "usage/view/usage_advice_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "markdown/view/markdown_text.h"
#include "usage/view/usage_overlay_view.h"

namespace {

constexpr qreal kCornerRadius = 14;
constexpr qreal kBackdropOpacity = 0.28;

// The card: the elevated fill on rounded corners.
class AdviceCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Theme::Colors::elevated());
  }
  // Clicks on the card stay on it: only the backdrop closes the sheet.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

UsageAdviceSheet::UsageAdviceSheet(int width, QWidget* parent) : QWidget(parent), width_(width) {
  setObjectName(QStringLiteral("adviceSheet"));
  card_ = new AdviceCard(this);
  card_->setObjectName(QStringLiteral("adviceCard"));
  auto* stack = new QVBoxLayout(card_);
  stack->setContentsMargins(0, 8, 0, 0);
  stack->setSpacing(0);

  auto* grabber = new QWidget(card_);
  grabber->setFixedSize(34, 4);
  QColor grab = Theme::Colors::textTertiary();
  grab.setAlphaF(0.5f);
  grabber->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(grab.name(QColor::HexArgb)));
  stack->addWidget(grabber, 0, Qt::AlignHCenter);
  stack->addSpacing(12);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(22, 0, 22, 0);
  header->setSpacing(8);
  header->addWidget(UsageOverlayView::sectionLabel(QStringLiteral("Advisor Title"), card_));
  header->addStretch(1);
  closeBox_ = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close")), card_);
  closeBox_->setObjectName(QStringLiteral("adviceClose"));
  closeBox_->setFixedSize(28, 28);
  closeBox_->onClick = [this] {
    if (onClose) onClose();
  };
  header->addWidget(closeBox_);
  stack->addLayout(header);

  scroll_ = new QScrollArea(card_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The card's fill shows through the scroll view.
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget(scroll_);
  holder->setAutoFillBackground(false);
  auto* padded = new QVBoxLayout(holder);
  padded->setContentsMargins(22, 14, 22, 22);
  advice_ = new MarkdownText(QString(), MarkdownText::Style::compact, holder);
  padded->addWidget(advice_);
  scroll_->setWidget(holder);
  scroll_->setMaximumHeight(std::max(static_cast<int>(0.62 * width_), 280));
  stack->addWidget(scroll_);
}

void UsageAdviceSheet::setAdvice(const QString& markdown) {
  advice_->setText(markdown);
  cover();
}

void UsageAdviceSheet::cover() {
  if (QWidget* host = parentWidget()) setGeometry(host->rect());
  const int cardWidth = std::min(width_, width());
  const int textHeight = advice_->heightForWidth(cardWidth - 44) + 14 + 22;
  const int scrollHeight = std::min(textHeight, scroll_->maximumHeight());
  scroll_->setFixedHeight(scrollHeight);
  const int cardHeight = std::min(8 + 4 + 12 + 28 + scrollHeight, height());
  card_->setGeometry(0, height() - cardHeight, cardWidth, cardHeight);
}

void UsageAdviceSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  QColor dim(Qt::black);
  dim.setAlphaF(kBackdropOpacity);
  painter.fillPath(shape, dim);
}

void UsageAdviceSheet::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onClose) onClose();
}
