// The OpenRouter model picker: a search field that takes the focus, tier, window and vendor
// filters, the automatic and native rows (while nothing filters), the catalogue's Anthropic and
// other models with their tier, window and prices, the catalogue's notices, and refresh and
// configure. Its search and filters start empty with each picker; every pick goes to `onChoose`.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "card/view/model_menu/model_list_view.h"
#include "gateways/model_choice.h"
#include "gateways/open_router_list_rules.h"

class OpenRouterCatalog;
class QLineEdit;
class QPushButton;
class QToolButton;

class CardOpenRouterPicker : public QWidget {
  Q_OBJECT
 public:
  CardOpenRouterPicker(ModelChoice choice, std::optional<QString> vaultDefaultModel, OpenRouterCatalog& catalog,
                       QWidget* parent = nullptr);

  std::function<void(const ModelChoice&)> onChoose;
  std::function<void()> onConfigure;

  const OpenRouterListRules::Filter& filter() const { return filter_; }
  QLineEdit* searchField() const { return search_; }
  ModelListView* list() const { return list_; }
  // The pills: the four tiers, then the window thresholds, then Anthropic.
  const QList<QPushButton*>& tierPills() const { return tierPills_; }
  const QList<QPushButton*>& windowPills() const { return windowPills_; }
  QPushButton* anthropicPill() const { return anthropicPill_; }
  QPushButton* clearFiltersButton() const { return clearFilters_; }
  QToolButton* vendorMenuButton() const { return vendor_; }
  QPushButton* refreshButton() const { return refresh_; }
  QPushButton* configureButton() const { return configure_; }

  void toggleTier(OpenRouterListRules::PriceTier tier);
  void toggleWindow(qint64 threshold);
  void setVendor(const std::optional<QString>& vendor);
  void clearFilters();
  // Rebuilds the rows from the catalogue, the search and the filters.
  void relist();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildFilters();
  void refreshFilters();
  void fillVendorMenu();
  // Each offered model's row, made once per catalogue change; a keystroke only filters them.
  void makeModelRows();

  ModelChoice choice_;
  std::optional<QString> vaultDefaultModel_;
  OpenRouterCatalog& catalog_;
  OpenRouterListRules::Filter filter_;
  struct ModelRow {
    OpenRouterModel model;
    ModelListView::Row row;
  };
  QList<ModelRow> anthropicRows_;
  QList<ModelRow> otherRows_;
  QLineEdit* search_ = nullptr;
  QPushButton* clearSearch_ = nullptr;
  QList<QPushButton*> tierPills_;
  QList<QPushButton*> windowPills_;
  QPushButton* anthropicPill_ = nullptr;
  QPushButton* clearFilters_ = nullptr;
  QToolButton* vendor_ = nullptr;
  ModelListView* list_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* configure_ = nullptr;
  bool shownOnce_ = false;
};
