#include "gateways/view/open_router_model_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gateways/open_router_catalog.h"
#include "gateways/setup/open_router_picker_items.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

OpenRouterModelPicker::OpenRouterModelPicker(const QString& titulo, const QString& ajuda, const QString& selecionado,
                                             OpenRouterCatalog* catalog, QWidget* parent)
    : QWidget(parent), catalog_(catalog ? catalog : &OpenRouterCatalog::shared()), ajuda_(ajuda), selecionado_(selecionado) {
  setObjectName(QStringLiteral("openRouterModelPicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout();
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(11));
  title->setText(titulo);
  row->addWidget(title);
  list_ = new QComboBox(this);
  list_->setFont(DisplayFonts::system(11));
  list_->setAccessibleName(titulo);
  list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list_->setMinimumContentsLength(20);
  row->addWidget(list_, 1);
  column->addLayout(row);
  line_ = PlainLabel::create(this, DisplayFonts::system(10));
  line_->setWordWrap(true);
  line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(line_);
  connect(list_, &QComboBox::activated, this, [this](int index) {
    selecionado_ = list_->itemData(index).toString();
    refill();
    if (onChosen) onChosen(selecionado_);
  });
  connect(catalog_, &OpenRouterCatalog::modelsChanged, this, &OpenRouterModelPicker::refill);
  connect(catalog_, &OpenRouterCatalog::stateChanged, this, &OpenRouterModelPicker::refreshLine);
  refill();
}

void OpenRouterModelPicker::setSelecionado(const QString& id) {
  if (id == selecionado_) return;
  selecionado_ = id;
  refill();
}

void OpenRouterModelPicker::refill() {
  const QSignalBlocker quiet(list_);
  list_->clear();
  const QList<OpenRouterPickerItems::Item> items =
      OpenRouterPickerItems::items(catalog_ ? catalog_->models() : QList<OpenRouterModel>{}, selecionado_);
  for (const OpenRouterPickerItems::Item& item : items) list_->addItem(item.label, item.value);
  list_->setCurrentIndex(list_->findData(selecionado_));
  refreshLine();
}

void OpenRouterModelPicker::refreshLine() {
  const std::optional<QString> estado =
      catalog_ ? OpenRouterPickerItems::estado(catalog_->state(), catalog_->models().isEmpty()) : std::nullopt;
  showsStatus_ = estado.has_value();
  line_->setText(estado.value_or(ajuda_));
  PlainLabel::setTextColor(line_, showsStatus_ ? Theme::Colors::deny() : Theme::Colors::textTertiary());
}

void OpenRouterModelPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (catalog_) catalog_->refreshIfNeeded();
}
