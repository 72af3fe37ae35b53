#include "usage/view/usage_quota_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "usage/usage_format.h"
#include "usage/view/usage_dot.h"
#include "usage/view/usage_metric_row.h"
#include "usage/view/usage_tint.h"

namespace {

using UsageStatusKind = ProviderUsage::Kind;

std::optional<QColor> dotColor(UsageStatusKind kind, bool radial) {
  switch (kind) {
    case UsageStatusKind::ok:
      return std::nullopt;
    case UsageStatusKind::loading:
    case UsageStatusKind::rateLimited:
      return radial ? UsageTint::white(0.5) : Theme::Colors::textTertiary();
    case UsageStatusKind::unauthenticated:
    case UsageStatusKind::keychainDenied:
    case UsageStatusKind::error:
      break;
  }
  return radial ? UsageTint::systemOrange() : Theme::Colors::cancel();
}

// The note shown instead of the metric rows; empty when the rows show.
QString noteText(const ProviderUsage& provider) {
  switch (provider.status.kind) {
    case UsageStatusKind::loading:
    case UsageStatusKind::rateLimited:
      return localized(QStringLiteral("Loading"));
    case UsageStatusKind::unauthenticated:
      return localized(QStringLiteral("Login Status"));
    case UsageStatusKind::keychainDenied:
      return localized(QStringLiteral("Permission Status"));
    case UsageStatusKind::error:
      return provider.status.text;
    case UsageStatusKind::ok:
      break;
  }
  return provider.metrics.isEmpty() ? localized(QStringLiteral("No Data")) : QString();
}

bool showsNote(const ProviderUsage& provider) {
  return !noteText(provider).isEmpty() || provider.status.kind != UsageStatusKind::ok;
}

QString resetLineText(const QDateTime& resetAt) {
  return localizedFormat(QStringLiteral("Megaphone Resets At"), {UsageFormat::clock(resetAt)});
}

}  // namespace

UsageQuotaCard::UsageQuotaCard(Content content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
  const bool radial = content_.chrome.isRadial();
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(10, 10, 10, 10);
  stack->setSpacing(6);
  stack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  buildHeader(stack);
  buildMetrics(stack);
  if (content_.sessionResetAt) {
    resetLine_ = PlainLabel::create(this, DisplayFonts::system(9));
    resetLine_->setObjectName(QStringLiteral("resetLine"));
    resetLine_->setText(resetLineText(*content_.sessionResetAt));
    PlainLabel::setTextColor(resetLine_, radial ? UsageTint::white(0.5) : Theme::Colors::textTertiary());
    stack->addWidget(resetLine_);
  }
  // A radial card takes the height its row offers, with its content at the top.
  if (radial) stack->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, radial ? QSizePolicy::Expanding : QSizePolicy::Maximum);
}

void UsageQuotaCard::buildHeader(QLayout* stack) {
  const bool radial = content_.chrome.isRadial();
  auto* header = new QHBoxLayout;
  header->setSpacing(5);
  auto* logo = new QLabel(this);
  logo->setFixedSize(14, 14);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(content_.logo)));
  header->addWidget(logo, 0, Qt::AlignVCenter);
  name_ = PlainLabel::create(this, DisplayFonts::system(DisplayFonts::TextStyle::caption, QFont::Bold));
  name_->setText(content_.provider.name);
  PlainLabel::setTextColor(name_, radial ? UsageTint::white(1) : Theme::Colors::textPrimary());
  header->addWidget(name_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  if (content_.headerAccessory) {
    content_.headerAccessory->setParent(this);
    header->addWidget(content_.headerAccessory, 0, Qt::AlignVCenter);
  }
  if (const auto color = dotColor(content_.provider.status.kind, radial)) {
    dot_ = new UsageDot(5, *color, this);
    header->addWidget(dot_, 0, Qt::AlignVCenter);
  }
  static_cast<QVBoxLayout*>(stack)->addLayout(header);
}

void UsageQuotaCard::buildMetrics(QLayout* stack) {
  const bool radial = content_.chrome.isRadial();
  auto* vertical = static_cast<QVBoxLayout*>(stack);
  if (showsNote(content_.provider)) {
    note_ = PlainLabel::create(this, DisplayFonts::system(DisplayFonts::TextStyle::caption2));
    note_->setObjectName(QStringLiteral("note"));
    note_->setText(noteText(content_.provider));
    PlainLabel::setTextColor(note_, radial ? UsageTint::white(0.45) : Theme::Colors::textTertiary());
    vertical->addWidget(note_);
    return;
  }
  QHBoxLayout* side = nullptr;
  if (!radial) {
    side = new QHBoxLayout;
    side->setSpacing(14);
    vertical->addLayout(side);
  }
  for (const UsageMetric& metric : content_.provider.metrics) {
    auto* row = new UsageMetricRow(metric, content_.accent, content_.chrome, this);
    row->setObjectName(metric.label);
    rows_.append(row);
    if (side)
      side->addWidget(row, 1, Qt::AlignTop);
    else
      vertical->addWidget(row);
  }
}

bool UsageQuotaCard::fits(const ProviderUsage& provider, const std::optional<QDateTime>& sessionResetAt) const {
  if (dotColor(provider.status.kind, content_.chrome.isRadial()).has_value() != (dot_ != nullptr)) return false;
  if (sessionResetAt.has_value() != (resetLine_ != nullptr)) return false;
  if (showsNote(provider) != (note_ != nullptr)) return false;
  if (note_) return true;
  if (provider.metrics.size() != rows_.size()) return false;
  for (qsizetype i = 0; i < rows_.size(); ++i)
    if (!rows_[i]->fits(provider.metrics[i])) return false;
  return true;
}

bool UsageQuotaCard::showInPlace(const ProviderUsage& provider, const std::optional<QDateTime>& sessionResetAt) {
  if (!fits(provider, sessionResetAt)) return false;
  content_.provider = provider;
  content_.sessionResetAt = sessionResetAt;
  name_->setText(provider.name);
  if (dot_) dot_->setColor(*dotColor(provider.status.kind, content_.chrome.isRadial()));
  if (note_) note_->setText(noteText(provider));
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    rows_[i]->setObjectName(provider.metrics[i].label);
    rows_[i]->setMetric(provider.metrics[i]);
  }
  if (resetLine_) resetLine_->setText(resetLineText(*sessionResetAt));
  return true;
}

void UsageQuotaCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool radial = content_.chrome.isRadial();
  const double radius = radial ? 14 : 8;
  // The border is 1 wide inside the edge.
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // No glass material here: the glass style draws as the solid one.
  const QColor fill = radial ? UsageTint::black(0.7) : Theme::Colors::rowFill();
  const QColor border = radial ? UsageTint::white(0.16) : Theme::Colors::hairline();
  painter.setBrush(fill);
  painter.setPen(QPen(border, 1));
  painter.drawRoundedRect(shape, radius, radius);
}
