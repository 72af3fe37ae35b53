// The gateway model picker: a search field, the automatic and native rows, a row for a typed
// model id, the gateway's models (or the vault kind's known ids), the catalogue's status line,
// and refresh and configure. Opening it fetches the gateway's list when it is missing or stale
// and the vault has a key. Every pick goes to `onChoose`; the picker never closes itself.
#pragma once

#include <QWidget>
#include <functional>

#include "gateways/card_gateway_menu_value.h"

class GatewayCatalog;
class ModelListView;
class QLabel;
class QLineEdit;
class QPushButton;

class CardGatewayPicker : public QWidget {
  Q_OBJECT
 public:
  CardGatewayPicker(CardGatewayMenuValue menu, GatewayCatalog& catalog, QWidget* parent = nullptr);

  std::function<void(const ModelChoice&)> onChoose;
  std::function<void()> onConfigure;

  QLineEdit* searchField() const { return search_; }
  ModelListView* list() const { return list_; }
  QLabel* statusLine() const { return status_; }
  QLabel* warningLine() const { return warning_; }
  QPushButton* refreshButton() const { return refresh_; }
  QPushButton* configureButton() const { return configure_; }
  // Rebuilds the rows from the catalogue and the search.
  void relist();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CardGatewayMenuValue menu_;
  GatewayCatalog& catalog_;
  QLabel* warning_ = nullptr;
  QLineEdit* search_ = nullptr;
  ModelListView* list_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* configure_ = nullptr;
  bool asked_ = false;
};
