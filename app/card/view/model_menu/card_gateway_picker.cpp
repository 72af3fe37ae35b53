#include "card/view/model_menu/card_gateway_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "card/view/model_menu/model_list_view.h"
#include "gateways/gateway_catalog.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"

namespace {

QFont gatewayPickerFont(QFont font, qreal points) {
  font.setPointSizeF(points);
  return font;
}

}  // namespace

CardGatewayPicker::CardGatewayPicker(CardGatewayMenuValue menu, GatewayCatalog& catalog, QWidget* parent)
    : QWidget(parent), menu_(std::move(menu)), catalog_(catalog) {
  setObjectName(QStringLiteral("cardGatewayPicker"));
  setFixedWidth(320);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  warning_ = PlainLabel::create(this, gatewayPickerFont(font(), 10));
  warning_->setWordWrap(true);
  PlainLabel::setTextColor(warning_, Theme::Colors::deny());
  column->addWidget(warning_);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("\u2026"));
  search_->setFont(gatewayPickerFont(font(), 11));
  column->addWidget(search_);
  list_ = new ModelListView(ModelListView::MarkStyle::circle, this);
  list_->onPick = [this](const ModelChoice& choice) { if (onChoose) onChoose(choice); };
  column->addWidget(list_);
  status_ = PlainLabel::create(this, gatewayPickerFont(font(), 10));
  status_->setWordWrap(true);
  PlainLabel::setTextColor(status_, Theme::Colors::textTertiary());
  column->addWidget(status_);
  column->addWidget(HairlineDivider::make(this));
  auto* footer = new QHBoxLayout;
  refresh_ = new QPushButton(localized(QStringLiteral("Cockpit Gateway Refresh")), this);
  configure_ = new QPushButton(localized(QStringLiteral("Cockpit Gateway Configure")), this);
  for (QPushButton* button : {refresh_, configure_}) {
    button->setFont(gatewayPickerFont(font(), 10));
    button->setAutoDefault(false);
  }
  footer->addWidget(refresh_);
  footer->addStretch(1);
  footer->addWidget(configure_);
  column->addLayout(footer);

  connect(search_, &QLineEdit::textChanged, this, &CardGatewayPicker::relist);
  connect(refresh_, &QPushButton::clicked, this, [this] {
    if (menu_.baseURL && menu_.apiKey) catalog_.refreshNow(*menu_.baseURL, *menu_.apiKey);
  });
  connect(configure_, &QPushButton::clicked, this, [this] { if (onConfigure) onConfigure(); });
  connect(&catalog_, &GatewayCatalog::listasChanged, this, &CardGatewayPicker::relist);
  connect(&catalog_, &GatewayCatalog::estadosChanged, this, &CardGatewayPicker::relist);
  relist();
}

void CardGatewayPicker::relist() {
  using Row = ModelListView::Row;
  const QString busca = search_->text();
  const ModelChoice& choice = menu_.choice;
  const auto isModel = [&](const QString& id) { return choice.kind == ModelChoice::Kind::openRouter && choice.id == id; };
  QList<Row> rows;
  rows.append({Row::Kind::choice, localized(QStringLiteral("Cockpit OpenRouter Automatic Item")), {}, {}, {},
               choice.kind == ModelChoice::Kind::automatic, ModelChoice::automatic()});
  rows.append({Row::Kind::choice, localized(QStringLiteral("Cockpit OpenRouter Native Item")), {}, {}, {},
               choice.kind == ModelChoice::Kind::native, ModelChoice::native()});
  rows.append({Row::Kind::divider, {}, {}, {}, {}, false, {}});
  const QList<GatewayCatalog::Model> modelos = CardGatewayPickerRules::modelos(menu_, catalog_, busca);
  if (CardGatewayPickerRules::showsManualRow(busca, modelos))
    rows.append({Row::Kind::choice, localizedFormat(QStringLiteral("Cockpit Gateway Manual Id"), {busca}), {}, {}, {},
                 isModel(busca), ModelChoice::openRouter(busca)});
  for (const GatewayCatalog::Model& model : modelos)
    rows.append({Row::Kind::choice, model.id, {}, CardGatewayPickerRules::detail(model), {}, isModel(model.id),
                 ModelChoice::openRouter(model.id, model.contextLength)});
  list_->setRows(std::move(rows));
  list_->setFixedHeight(std::min(list_->contentHeight(), 3 * 26 + 240));
  const std::optional<QString> warning = CardGatewayPickerRules::warning(menu_);
  warning_->setText(warning.value_or(QString()));
  warning_->setVisible(warning.has_value());
  const std::optional<QString> status = CardGatewayPickerRules::estado(menu_, catalog_);
  status_->setText(status.value_or(QString()));
  status_->setVisible(status.has_value());
}

void CardGatewayPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (asked_) return;
  asked_ = true;
  // Without a key nothing is fetched.
  if (menu_.baseURL && menu_.apiKey) catalog_.refreshIfNeeded(*menu_.baseURL, *menu_.apiKey);
}
