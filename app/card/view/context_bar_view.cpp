#include "card/view/context_bar_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "usage/usage_format.h"
#include "kit/text/outside_text.h"

namespace {

QString percentText(double percent) {
  const std::optional<qint64> rounded = UsageFormat::roundedInteger(percent);
  return rounded ? QString::number(*rounded) : QString();
}

}  // namespace

std::optional<double> ContextBarView::ratio(const Inputs& in) {
  if (!in.usage || in.usage->window < 1) return std::nullopt;
  return double(in.usage->used) / double(in.usage->window);
}

QColor ContextBarView::color(const Inputs& in) {
  const std::optional<double> r = ratio(in);
  if (!r || *r < 0 || std::isnan(*r)) return Theme::Colors::allow();
  if (*r >= 1) return Theme::Colors::alarm();
  if (*r < 1.0 / 3.0) return Theme::Colors::allow();
  if (*r < 2.0 / 3.0) return Theme::Colors::cancel();
  return Theme::Colors::alarm();
}

QStringList ContextBarView::detailLines(const Inputs& in) {
  const std::optional<double> r = ratio(in);
  if (!r) return {};
  QStringList lines{localizedFormat(QStringLiteral("Context Bar Title"),
                                    {UsageFormat::tokens(in.usage->used), UsageFormat::tokens(in.usage->window),
                                     percentText(*r * 100)})};
  if (!in.modelLabel.isEmpty()) lines << OutsideText::oneLine(in.modelLabel);
  if (in.lastInput > 0 || in.lastOutput > 0)
    lines << QStringLiteral("---")
          << localizedFormat(QStringLiteral("Context Bar Last Turn"),
                             {UsageFormat::tokens(in.lastInput), UsageFormat::tokens(in.lastOutput)});
  if (in.audit && in.audit->excess && *in.audit->excess >= 1 && in.audit->excessCost)
    lines << QStringLiteral("---")
          << localizedFormat(QStringLiteral("Context Bar Excess"),
                             {UsageFormat::tokens(*in.audit->excess), UsageFormat::cost(*in.audit->excessCost),
                              QString::number(in.audit->turns), percentText(in.audit->readShare * 100)});
  return lines;
}

ContextBarView::ContextBarView(const Inputs& inputs, QSize size, const std::optional<QString>& hintId, QWidget* parent)
    : QWidget(parent), size_(size) {
  setFixedSize(size);
  setCursor(Qt::PointingHandCursor);
  const QString help = localized(QStringLiteral("Context Bar Help"));
  if (hintId) navigatorControlHint(this, QStringLiteral("ctx:") + *hintId, std::nullopt, help);
  else setToolTip(PlainTooltip::of(help));
  setInputs(inputs);
}

void ContextBarView::setInputs(const Inputs& inputs) {
  if (inputs == inputs_ && testAttribute(Qt::WA_WState_Created)) return;
  inputs_ = inputs;
  setAttribute(Qt::WA_TransparentForMouseEvents, !inputs_.usage);
  update();
}

double ContextBarView::fillWidth() const {
  const std::optional<double> r = ratio(inputs_);
  if (!r || *r < 0 || std::isnan(*r)) return 0;
  return std::clamp(double(size_.width()) * *r, 0.0, double(size_.width()));
}

bool ContextBarView::detail() {
  const QStringList lines = detailLines(inputs_);
  if (lines.isEmpty()) return false;
  delete detail_;
  auto* popup = new QFrame(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFrameShape(QFrame::StyledPanel);
  popup->setFixedWidth(240);
  auto* column = new QVBoxLayout(popup);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i] == QStringLiteral("---")) {
      auto* divider = new QFrame(popup);
      divider->setFrameShape(QFrame::HLine);
      column->addWidget(divider);
      continue;
    }
    QFont font = this->font();
    font.setPointSizeF(i == 0 ? 12 : 11);
    if (i == 0) font.setWeight(QFont::DemiBold);
    QLabel* label = PlainLabel::create(popup, font);
    label->setWordWrap(true);
    label->setText(lines[i]);
    PlainLabel::setTextColor(label, i == 0 ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary());
    column->addWidget(label);
  }
  detail_ = popup;
  popup->move(mapToGlobal(QPoint(0, height() + 4)));
  popup->show();
  return true;
}

void ContextBarView::paintEvent(QPaintEvent*) {
  if (!inputs_.usage) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF all(QPointF(0, 0), QSizeF(size_));
  const qreal radius = all.height() / 2;
  painter.setBrush(Theme::Colors::hairline());
  painter.drawRoundedRect(all, radius, radius);
  const double fill = fillWidth();
  if (fill <= 0) return;
  painter.setBrush(color(inputs_));
  painter.drawRoundedRect(QRectF(0, 0, fill, all.height()), radius, radius);
}

void ContextBarView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ContextBarView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) detail();
  event->accept();
}
