#include "card/view/model_menu/card_model_menu_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "card/view/model_menu/card_gateway_picker.h"
#include "card/view/model_menu/card_open_router_picker.h"
#include "card/view/model_menu/model_menu_popover.h"
#include "kit/widgets/bar_icon.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"
#include "kit/text/outside_text.h"

CardModelMenuButton::CardModelMenuButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cardModelMenu"));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kHeight);
  setFixedWidth(kIconWidth);
  hide();
}

// The popover is a top-level whose callbacks reach this control: it goes with it.
// Out of line: the popover's type is complete only here.
ModelMenuPopover* CardModelMenuButton::popover() const { return popover_; }

CardModelMenuButton::~CardModelMenuButton() { delete popover_.data(); }

bool CardModelMenuButton::setValue(const CardModelMenuValue& value) {
  if (rebuilds_ > 0 && value == value_) return false;
  value_ = value;
  ++rebuilds_;
  if (const CardGatewayMenuValue* gateway = value_.gateway()) {
    label_ = gateway->rotulo();
    setToolTip(PlainTooltip::of(gateway->ajuda()));
  } else {
    label_ = value_.openRouter()->rotulo();
    setToolTip(PlainTooltip::of(value_.openRouter()->ajuda()));
  }
  setFixedWidth(label_ ? kWideWidth : kIconWidth);
  update();
  return true;
}

QString CardModelMenuButton::shownLabel() const {
  if (!label_) return {};
  QFont font = this->font();
  font.setPointSizeF(8);
  return QFontMetrics(font).elidedText(OutsideText::oneLine(*label_), Qt::ElideRight, 58);
}

QSize CardModelMenuButton::sizeHint() const { return {label_ ? kWideWidth : kIconWidth, kHeight}; }

void CardModelMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const CardGatewayMenuValue* gateway = value_.gateway();
  const QColor tint = gateway ? gateway->tint() : value_.openRouter()->tint();
  const int rowWidth = 10 + (label_ ? 2 + 58 : 0);
  const qreal left = (width() - rowWidth) / 2.0;
  const QRectF icon(left, (height() - 10) / 2.0, 10, 10);
  if (gateway) Symbols::paint(painter, gateway->symbol, icon, tint);
  else
    BarIcon::paintBrand(painter, icon, CardOpenRouterMenuValue::kLogoAsset, CardOpenRouterMenuValue::kFallbackSymbol, tint,
                        value_.openRouter()->dimmed());
  if (!label_) return;
  QFont font = this->font();
  font.setPointSizeF(8);
  font.setWeight(QFont::Medium);
  painter.setFont(font);
  painter.setPen(tint);
  painter.drawText(QRectF(icon.right() + 2, 0, 58, height()), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}

void CardModelMenuButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPicker();
  event->accept();
}

void CardModelMenuButton::openPicker() {
  if (!value_.shown()) return;
  if (popover_) popover_->close();
  QWidget* picker = nullptr;
  if (const CardGatewayMenuValue* gateway = value_.gateway()) {
    auto* content = new CardGatewayPicker(*gateway, GatewayCatalog::shared());
    content->onChoose = [this](const ModelChoice& choice) { choose(choice); };
    content->onConfigure = [this] { configure(true); };
    picker = content;
  } else {
    const CardOpenRouterMenuValue& openRouter = *value_.openRouter();
    auto* content = new CardOpenRouterPicker(openRouter.choice, openRouter.vaultDefaultModel, OpenRouterCatalog::shared());
    content->onChoose = [this](const ModelChoice& choice) { choose(choice); };
    content->onConfigure = [this] { configure(false); };
    picker = content;
  }
  popover_ = new ModelMenuPopover(picker, this);
  popover_->present();
}

void CardModelMenuButton::choose(const ModelChoice& choice) {
  // The pick first, then the popover closes.
  if (onChoose) onChoose(choice);
  if (popover_) popover_->close();
}

void CardModelMenuButton::configure(bool gateway) {
  // The popover closes before the vault window opens.
  if (popover_) popover_->close();
  const auto& callback = gateway ? onGatewayConfigure : onOpenRouterConfigure;
  if (callback) callback();
}
