#include "card/view/model_menu/card_open_router_picker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "card/view/model_menu/model_list_view.h"
#include "gateways/card_model_menu.h"
#include "gateways/open_router_catalog.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/text/outside_text.h"

using Tier = OpenRouterListRules::PriceTier;

namespace {

QString filterPillStyle() {
  return QStringLiteral(
             "QPushButton { border: none; border-radius: 8px; padding: 3px 7px; font-size: 10pt; color: %1; background: %2; }"
             "QPushButton:checked { color: %3; background: %4; font-weight: 600; }")
      .arg(QColor(Theme::Colors::textSecondary()).name(QColor::HexArgb),
           QColor(Theme::Colors::rowFill()).name(QColor::HexArgb),
           QColor(Theme::Colors::background()).name(QColor::HexArgb),
           QColor(Theme::Colors::accent()).name(QColor::HexArgb));
}

QPushButton* makeFilterPill(const QString& text, QWidget* parent) {
  auto* pill = new QPushButton(text, parent);
  pill->setCheckable(true);
  pill->setCursor(Qt::PointingHandCursor);
  pill->setStyleSheet(filterPillStyle());
  pill->setFocusPolicy(Qt::NoFocus);
  return pill;
}

QString pickerLinkStyle(qreal points) {
  return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: %2pt; }")
      .arg(QColor(Theme::Colors::accent()).name(), QString::number(points));
}

}  // namespace

CardOpenRouterPicker::CardOpenRouterPicker(ModelChoice choice, std::optional<QString> vaultDefaultModel,
                                           OpenRouterCatalog& catalog, QWidget* parent)
    : QWidget(parent), choice_(std::move(choice)), vaultDefaultModel_(std::move(vaultDefaultModel)), catalog_(catalog) {
  setObjectName(QStringLiteral("cardOpenRouterPicker"));
  setFixedSize(380, 460);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* searchBar = new QWidget(this);
  auto* searchRow = new QHBoxLayout(searchBar);
  searchRow->setContentsMargins(16, 8, 16, 8);
  search_ = new QLineEdit(searchBar);
  search_->setObjectName(QStringLiteral("openRouterSearch"));
  search_->setPlaceholderText(localized(QStringLiteral("Cockpit OpenRouter Search")));
  search_->setClearButtonEnabled(false);
  search_->setMinimumHeight(30);
  searchRow->addWidget(search_, 1);
  clearSearch_ = new QPushButton(QStringLiteral("\u2715"), searchBar);
  clearSearch_->setToolTip(localized(QStringLiteral("Cockpit OpenRouter Clear Search")));
  clearSearch_->setCursor(Qt::PointingHandCursor);
  clearSearch_->setStyleSheet(pickerLinkStyle(12));
  clearSearch_->setFocusPolicy(Qt::NoFocus);
  clearSearch_->hide();
  searchRow->addWidget(clearSearch_);
  column->addWidget(searchBar);
  column->addWidget(buildFilters());
  column->addWidget(HairlineDivider::make(this));
  list_ = new ModelListView(ModelListView::MarkStyle::check, this);
  list_->onPick = [this](const ModelChoice& pick) { if (onChoose) onChoose(pick); };
  column->addWidget(list_, 1);
  column->addWidget(HairlineDivider::make(this));
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(8, 4, 8, 4);
  footer->setSpacing(12);
  refresh_ = new QPushButton(localized(QStringLiteral("Cockpit OpenRouter Refresh")), this);
  configure_ = new QPushButton(localized(QStringLiteral("Cockpit OpenRouter Configure")), this);
  for (QPushButton* button : {refresh_, configure_}) {
    button->setStyleSheet(pickerLinkStyle(11));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
  }
  footer->addWidget(refresh_);
  footer->addStretch(1);
  footer->addWidget(configure_);
  column->addLayout(footer);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_.busca = text;
    clearSearch_->setVisible(!text.isEmpty());
    relist();
  });
  connect(clearSearch_, &QPushButton::clicked, search_, &QLineEdit::clear);
  connect(refresh_, &QPushButton::clicked, this, [this] { catalog_.refreshNow(); });
  connect(configure_, &QPushButton::clicked, this, [this] { if (onConfigure) onConfigure(); });
  connect(&catalog_, &OpenRouterCatalog::modelsChanged, this, [this] {
    fillVendorMenu();
    makeModelRows();
    relist();
  });
  connect(&catalog_, &OpenRouterCatalog::stateChanged, this, &CardOpenRouterPicker::relist);
  fillVendorMenu();
  makeModelRows();
  refreshFilters();
  relist();
}

QWidget* CardOpenRouterPicker::buildFilters() {
  auto* box = new QWidget(this);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(8, 0, 8, 8);
  rows->setSpacing(4);
  auto* tiers = new QHBoxLayout;
  tiers->setSpacing(4);
  for (const Tier tier : {Tier::free, Tier::low, Tier::medium, Tier::high}) {
    QPushButton* pill = makeFilterPill(OpenRouterListRules::tierLabel(tier).value_or(QString()), box);
    connect(pill, &QPushButton::clicked, this, [this, tier] { toggleTier(tier); });
    tierPills_.append(pill);
    tiers->addWidget(pill);
  }
  tiers->addStretch(1);
  clearFilters_ = new QPushButton(localized(QStringLiteral("Cockpit OpenRouter Clear Filters")), box);
  clearFilters_->setStyleSheet(pickerLinkStyle(10));
  clearFilters_->setCursor(Qt::PointingHandCursor);
  clearFilters_->setFocusPolicy(Qt::NoFocus);
  connect(clearFilters_, &QPushButton::clicked, this, &CardOpenRouterPicker::clearFilters);
  tiers->addWidget(clearFilters_);
  rows->addLayout(tiers);
  auto* windows = new QHBoxLayout;
  windows->setSpacing(4);
  for (const qint64 threshold : OpenRouterListRules::kCortesDeJanela) {
    QPushButton* pill = makeFilterPill(OpenRouterListRules::janelaCurta(threshold) + QLatin1Char('+'), box);
    connect(pill, &QPushButton::clicked, this, [this, threshold] { toggleWindow(threshold); });
    windowPills_.append(pill);
    windows->addWidget(pill);
  }
  anthropicPill_ = makeFilterPill(QStringLiteral("Anthropic"), box);
  connect(anthropicPill_, &QPushButton::clicked, this, [this] {
    setVendor(filter_.fornecedor == QStringLiteral("anthropic") ? std::nullopt
                                                                : std::optional<QString>(QStringLiteral("anthropic")));
  });
  windows->addWidget(anthropicPill_);
  vendor_ = new QToolButton(box);
  vendor_->setPopupMode(QToolButton::InstantPopup);
  vendor_->setAutoRaise(true);
  vendor_->setCursor(Qt::PointingHandCursor);
  vendor_->setMenu(new QMenu(vendor_));
  windows->addWidget(vendor_);
  windows->addStretch(1);
  rows->addLayout(windows);
  return box;
}

void CardOpenRouterPicker::fillVendorMenu() {
  QMenu* menu = vendor_->menu();
  menu->clear();
  menu->addAction(localized(QStringLiteral("Cockpit OpenRouter Vendor All")), this, [this] { setVendor(std::nullopt); });
  menu->addSeparator();
  for (const OpenRouterListRules::VendorCount& count : OpenRouterListRules::fornecedores(catalog_.models())) {
    const QString title = localizedFormat(QStringLiteral("Cockpit OpenRouter Vendor Count"),
                                          {count.nome, QString::number(count.total)});
    const QString vendor = count.nome;
    menu->addAction(OutsideText::menuText(title), this, [this, vendor] { setVendor(vendor); });
  }
}

void CardOpenRouterPicker::makeModelRows() {
  using Row = ModelListView::Row;
  const auto rowsOf = [this](const QList<OpenRouterCatalog::Model>& models) {
    QList<ModelRow> rows;
    rows.reserve(models.size());
    for (const OpenRouterCatalog::Model& model : models) {
      if (!CardModelMenu::isOfferableId(model.id)) continue;
      rows.append({model,
                   {Row::Kind::choice, OpenRouterListRules::displayName(model), model.id, OpenRouterListRules::detalhe(model),
                    OpenRouterListRules::tierLabel(model.priceTier()),
                    choice_.kind == ModelChoice::Kind::openRouter && choice_.id == model.id,
                    ModelChoice::openRouter(model.id, model.contextLength)}});
    }
    return rows;
  };
  anthropicRows_ = rowsOf(catalog_.anthropic());
  otherRows_ = rowsOf(catalog_.others());
}

void CardOpenRouterPicker::refreshFilters() {
  const Tier tiers[] = {Tier::free, Tier::low, Tier::medium, Tier::high};
  for (qsizetype i = 0; i < tierPills_.size(); ++i) tierPills_[i]->setChecked(filter_.faixas.contains(tiers[i]));
  for (qsizetype i = 0; i < windowPills_.size(); ++i)
    windowPills_[i]->setChecked(filter_.janelaMinima == OpenRouterListRules::kCortesDeJanela[i]);
  anthropicPill_->setChecked(filter_.fornecedor == QStringLiteral("anthropic"));
  vendor_->setText(OutsideText::menuText(filter_.fornecedor.value_or(localized(QStringLiteral("Cockpit OpenRouter Vendor")))));
  vendor_->setStyleSheet(QStringLiteral("QToolButton { font-size: 10pt; color: %1; border: none; }")
                             .arg(QColor(filter_.fornecedor ? Theme::Colors::accent() : Theme::Colors::textSecondary()).name()));
  clearFilters_->setVisible(!OpenRouterListRules::semFiltro(filter_));
}

void CardOpenRouterPicker::toggleTier(Tier tier) {
  if (!filter_.faixas.remove(tier)) filter_.faixas.insert(tier);
  refreshFilters();
  relist();
}

void CardOpenRouterPicker::toggleWindow(qint64 threshold) {
  filter_.janelaMinima = filter_.janelaMinima == threshold ? std::nullopt : std::optional<qint64>(threshold);
  refreshFilters();
  relist();
}

void CardOpenRouterPicker::setVendor(const std::optional<QString>& vendor) {
  filter_.fornecedor = vendor;
  refreshFilters();
  relist();
}

void CardOpenRouterPicker::clearFilters() {
  filter_.faixas.clear();
  filter_.janelaMinima.reset();
  filter_.fornecedor.reset();
  refreshFilters();
  relist();
}

void CardOpenRouterPicker::relist() {
  using Row = ModelListView::Row;
  QList<Row> rows;
  if (OpenRouterListRules::semFiltro(filter_) && filter_.busca.isEmpty()) {
    rows.append({Row::Kind::choice, localized(QStringLiteral("Cockpit OpenRouter Automatic Item")), vaultDefaultModel_, {},
                 {}, choice_.kind == ModelChoice::Kind::automatic, ModelChoice::automatic()});
    rows.append({Row::Kind::choice, localized(QStringLiteral("Cockpit OpenRouter Native Item")), {}, {}, {},
                 choice_.kind == ModelChoice::Kind::native, ModelChoice::native()});
  }
  const OpenRouterCatalog::State& state = catalog_.state();
  using Kind = OpenRouterCatalog::State::Kind;
  if (state.kind == Kind::loading && catalog_.models().isEmpty()) {
    rows.append({Row::Kind::notice, localized(QStringLiteral("Cockpit OpenRouter Loading")), {}, {}, {}, false, {}});
    list_->setRows(std::move(rows));
    return;
  }
  if (state.kind == Kind::ready && state.source == OpenRouterCatalog::Source::fallback)
    rows.append({Row::Kind::notice, localized(QStringLiteral("Cockpit OpenRouter Stale List")), {}, {}, {}, false, {}});
  if (state.kind == Kind::failed)
    rows.append({Row::Kind::notice, localizedFormat(QStringLiteral("Cockpit OpenRouter Failed"), {state.text}), {}, {}, {},
                 false, {}});
  bool any = false;
  const QString term = OpenRouterListRules::searchTerm(filter_.busca);
  const auto section = [&](const QString& caption, const QList<ModelRow>& models) {
    const qsizetype captionAt = rows.size();
    for (const ModelRow& entry : models)
      if (OpenRouterListRules::passes(entry.model, term, filter_)) rows.append(entry.row);
    if (rows.size() == captionAt) return;
    any = true;
    rows.insert(captionAt, {Row::Kind::caption, localized(caption), {}, {}, {}, false, {}});
  };
  section(QStringLiteral("Cockpit OpenRouter Anthropic Section"), anthropicRows_);
  section(QStringLiteral("Cockpit OpenRouter Others Section"), otherRows_);
  if (!any) rows.append({Row::Kind::notice, localized(QStringLiteral("Cockpit OpenRouter No Match")), {}, {}, {}, false, {}});
  list_->setRows(std::move(rows));
}

void CardOpenRouterPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  QTimer::singleShot(0, this, [this] {
    catalog_.refreshIfNeeded();
    search_->setFocus(Qt::PopupFocusReason);
  });
}
