#include "usage/view/usage_advice_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"
#include "markdown/view/markdown_text.h"
#include "usage/usage_format.h"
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

  stack->addWidget(buildHeader());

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
  scroll_->setMaximumHeight(static_cast<int>(scrollHeightCap(width_)));
  stack->addWidget(scroll_);
  frames_.setInterval(16);
  connect(&frames_, &QTimer::timeout, this, &UsageAdviceSheet::step);
  hide();
}

QWidget* UsageAdviceSheet::buildHeader() {
  auto* header = new QWidget(card_);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(22, 0, 22, 0);
  row->setSpacing(8);
  row->addWidget(UsageOverlayView::sectionLabel(QStringLiteral("Advisor Title"), header));
  age_ = PlainLabel::create(header, DisplayFonts::system(10, QFont::Normal));
  age_->setObjectName(QStringLiteral("adviceAge"));
  PlainLabel::setTextColor(age_, Theme::Colors::textTertiary());
  row->addWidget(age_);
  row->addStretch(1);
  regenerate_ = new QPushButton(localized(QStringLiteral("Advisor Regenerate")), header);
  regenerate_->setObjectName(QStringLiteral("adviceRegenerate"));
  regenerate_->setFlat(true);
  regenerate_->setCursor(Qt::PointingHandCursor);
  regenerate_->setFont(DisplayFonts::system(11, QFont::Normal));
  regenerate_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                                 .arg(Theme::Colors::textSecondary().name(QColor::HexArgb)));
  connect(regenerate_, &QPushButton::clicked, this, [this] {
    if (onRegenerate) onRegenerate();
  });
  row->addWidget(regenerate_);
  closeBox_ = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close")), header);
  closeBox_->setObjectName(QStringLiteral("adviceClose"));
  closeBox_->setFixedSize(28, 28);
  closeBox_->onClick = [this] {
    if (onClose) onClose();
  };
  row->addWidget(closeBox_);
  return header;
}

double UsageAdviceSheet::scrollHeightCap(int width) { return std::max(0.62 * width, 280.0); }

QString UsageAdviceSheet::ageText(const QDateTime& generatedAt, const QDateTime& now) {
  const qint64 minutes = std::max<qint64>(generatedAt.secsTo(now) / 60, 1);
  const int shown = static_cast<int>(std::min<qint64>(minutes, std::numeric_limits<int>::max()));
  return localizedFormat(QStringLiteral("Advisor Age"), {UsageFormat::minutesLabel(shown)});
}

void UsageAdviceSheet::present() {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  if (isHidden()) slide_.snap(0);
  slide_.setTarget(1);
  cover();
  show();
  raise();
  frames_.start();
}

void UsageAdviceSheet::dismiss() {
  if (isHidden()) return;
  // The dashboard takes the pointer again at once; the card only finishes its way out.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  slide_.setTarget(0);
  frames_.start();
}

void UsageAdviceSheet::step() {
  const bool moving = slide_.step(frames_.interval() / 1000.0);
  placeCard();
  update();
  if (moving) return;
  frames_.stop();
  if (slide_.target() == 0) hide();
}

void UsageAdviceSheet::setAdvice(const QString& markdown, const std::optional<QDateTime>& generatedAt) {
  if (advice_->text() != markdown) advice_->setText(markdown);
  age_->setVisible(generatedAt.has_value());
  if (generatedAt) age_->setText(ageText(*generatedAt, QDateTime::currentDateTimeUtc()));
  cover();
}

void UsageAdviceSheet::cover() {
  if (QWidget* host = parentWidget()) setGeometry(host->rect());
  const int cardWidth = std::min(width_, width());
  const int textHeight = advice_->heightForWidth(cardWidth - 44) + 14 + 22;
  const int scrollHeight = std::min(textHeight, scroll_->maximumHeight());
  scroll_->setFixedHeight(scrollHeight);
  const int cardHeight = std::min(8 + 4 + 12 + 28 + scrollHeight, height());
  card_->resize(cardWidth, cardHeight);
  placeCard();
}

// The card stands at the bottom at progress 1 and just below the edge at 0; the spring may
// overshoot a little past 1.
void UsageAdviceSheet::placeCard() {
  const double offset = (1 - slide_.value()) * card_->height();
  card_->move(0, height() - card_->height() + static_cast<int>(std::lround(std::clamp(offset, -40.0, 1.0 * height()))));
}

void UsageAdviceSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  QColor dim(Qt::black);
  dim.setAlphaF(static_cast<float>(kBackdropOpacity * std::clamp(slide_.value(), 0.0, 1.0)));
  painter.fillPath(shape, dim);
}

void UsageAdviceSheet::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onClose) onClose();
}
