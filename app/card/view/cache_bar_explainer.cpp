#include "card/view/cache_bar_explainer.h"

#include <QLabel>
#include <QVBoxLayout>

#include "card/view/cache_bar_ticker.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "transcripts/usage_pricing.h"
#include "usage/usage_format.h"

double CacheBarExplainer::coldFactor(double ttl) { return ttl >= 3600 ? 2.0 : 1.25; }

bool CacheBarExplainer::isCold(const Inputs& in, const QDateTime& now) {
  if (in.invalidatedBy) return true;
  if (!in.armedAt) return false;
  const double elapsed = double(in.armedAt->msecsTo(now)) / 1000.0;
  if (elapsed <= 0) return false;
  return in.ttl - elapsed <= 0;
}

QList<CacheBarExplainer::Line> CacheBarExplainer::lines(const Inputs& in, const QDateTime& now) {
  const auto money = [](double dollars) { return UsageFormat::cost(dollars); };
  std::optional<double> input;
  if (in.resume)
    if (const auto rate = UsagePricing::rate(UsagePricing::canonical(in.resume->model))) input = rate->input;
  const qint64 prefix = in.resume ? in.resume->prefixTokens : 0;
  const double factor = in.resume ? coldFactor(in.resume->ttl) : 1.25;
  const double coldResume = input ? double(prefix) * *input * factor / 1e6 : 0;
  const bool priced = in.resume && prefix > 0 && input && coldResume > 0;
  QList<Line> out;
  if (isCold(in, now)) {
    out << Line{localized(in.invalidatedBy ? QStringLiteral("Cache Bar Killed Title") : QStringLiteral("Cache Bar Cold Title")),
                Role::title};
    if (in.invalidatedBy)
      out << Line{localizedFormat(QStringLiteral("Cache Bar Killed Detail"), {*in.invalidatedBy}), Role::explanation};
    if (!priced) {
      out << Line{localized(QStringLiteral("Cache Bar Explainer Expired")), Role::explanation};
      return out;
    }
    const qint64 freshTokens = in.resume->freshPrefixTokens;
    const double fresh = freshTokens < 1 ? 0 : double(freshTokens) * *input * factor / 1e6;
    const double ratio = freshTokens < 1 ? 0 : double(prefix) / double(freshTokens);
    switch (in.resume->recommendation()) {
      case TendrelResume::Recommendation::resume:
        out << Line{localizedFormat(QStringLiteral("Cache Resume Cheaper"), {money(coldResume), money(fresh)}), Role::price};
        break;
      case TendrelResume::Recommendation::startFresh:
        out << Line{localizedFormat(QStringLiteral("Cache Resume Fresh"),
                                    {money(coldResume), money(fresh), QString::asprintf("%.0f", ratio)}),
                    Role::price};
        break;
      case TendrelResume::Recommendation::unknown:
        out << Line{localizedFormat(QStringLiteral("Cache Resume Cold"), {money(coldResume)}), Role::price};
        break;
    }
    out << Line{localized(QStringLiteral("Equivalent Disclaimer")), Role::disclaimer};
    return out;
  }
  out << Line{localized(QStringLiteral("Cache Bar Explainer Base")), Role::title};
  if (!priced) return out;
  const double warm = double(prefix) * *input * 0.1 / 1e6;
  const QString window = localized(in.ttl >= 3600 ? QStringLiteral("Cache TTL One Hour") : QStringLiteral("Cache TTL Five Minutes"));
  out << Line{localizedFormat(QStringLiteral("Cache Resume Warm"), {money(warm), window, money(coldResume)}), Role::price};
  out << Line{localized(QStringLiteral("Equivalent Disclaimer")), Role::disclaimer};
  return out;
}

CacheBarExplainer::CacheBarExplainer(const Inputs& inputs, QWidget* parent) : QFrame(parent), inputs_(inputs) {
  setWindowFlags(Qt::Popup);
  setFrameShape(QFrame::StyledPanel);
  setFixedWidth(260);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 12, 12, 12);
  column_->setSpacing(8);
  connect(&CacheBarTicker::shared(), &CacheBarTicker::ticked, this, &CacheBarExplainer::refresh);
  refresh();
}

void CacheBarExplainer::setInputs(const Inputs& inputs) {
  inputs_ = inputs;
  refresh();
}

void CacheBarExplainer::refresh() {
  const QList<Line> now = lines(inputs_, CacheBarTicker::shared().now());
  if (now == shown_) return;
  shown_ = now;
  while (QLayoutItem* item = column_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const Line& line : shown_) {
    QFont font = this->font();
    QColor color = Theme::Colors::textSecondary();
    switch (line.role) {
      case Role::title: font.setPointSizeF(12); font.setWeight(QFont::DemiBold); color = Theme::Colors::textPrimary(); break;
      case Role::price: font.setPointSizeF(11); font.setWeight(QFont::Medium); color = Theme::Colors::textPrimary(); break;
      case Role::explanation: font.setPointSizeF(11); break;
      case Role::disclaimer: font.setPointSizeF(10); color = Theme::Colors::textTertiary(); break;
    }
    QLabel* label = PlainLabel::create(this, font);
    label->setWordWrap(true);
    label->setText(line.text);
    PlainLabel::setTextColor(label, color);
    column_->addWidget(label);
  }
}

void CacheBarExplainer::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  CacheBarTicker::shared().subscribe(this);
  refresh();
}

void CacheBarExplainer::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  CacheBarTicker::shared().unsubscribe(this);
}
