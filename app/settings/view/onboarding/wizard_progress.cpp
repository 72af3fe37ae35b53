#include "settings/view/onboarding/wizard_progress.h"

#include <QPainter>

#include "kit/theme.h"
#include "settings/onboarding/wizard_flow.h"

WizardProgress::WizardProgress(const WizardFlow& flow, QWidget* parent) : QWidget(parent), flow_(flow) {
  setObjectName(QStringLiteral("wizardProgress"));
  setFixedHeight(4);
  connect(&flow, &WizardFlow::stepChanged, this, qOverload<>(&QWidget::update));
}

QColor WizardProgress::capsuleColor(int index) const {
  switch (flow_.capsule(index)) {
    case WizardFlow::Capsule::current: return Theme::Colors::accent();
    case WizardFlow::Capsule::passed: {
      QColor passed = Theme::Colors::accent();
      passed.setAlphaF(0.45);
      return passed;
    }
    case WizardFlow::Capsule::ahead: break;
  }
  return Theme::Colors::rowFill();
}

void WizardProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  constexpr int kGap = 6;
  const int total = WizardFlow::kTotal;
  const qreal each = (width() - kGap * (total - 1)) / qreal(total);
  for (int i = 0; i < total; ++i) {
    painter.setBrush(capsuleColor(i));
    painter.drawRoundedRect(QRectF(i * (each + kGap), 0, each, height()), 2, 2);
  }
}
