// A titled pop-up list of the OpenRouter catalogue's models with a help line under it that turns
// into the catalogue's status while the list loads, failed or is the built-in one. The current id
// always has an item (first, as typed, when the catalogue lacks it); choosing an item sets it and
// tells `onChosen`. It follows the catalogue's changes and asks it to refresh when shown. Main
// thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class OpenRouterCatalog;
class QComboBox;
class QLabel;

class OpenRouterModelPicker : public QWidget {
  Q_OBJECT
 public:
  // `catalog` none: the app's shared catalogue.
  OpenRouterModelPicker(const QString& titulo, const QString& ajuda, const QString& selecionado,
                        OpenRouterCatalog* catalog = nullptr, QWidget* parent = nullptr);

  const QString& selecionado() const { return selecionado_; }
  void setSelecionado(const QString& id);

  QComboBox* list() const { return list_; }
  QLabel* statusLine() const { return line_; }
  // Whether the line shows the catalogue's status (in the deny colour) instead of the help.
  bool showsStatus() const { return showsStatus_; }

  std::function<void(const QString&)> onChosen;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refill();
  void refreshLine();

  QPointer<OpenRouterCatalog> catalog_;
  QString ajuda_;
  QString selecionado_;
  QComboBox* list_ = nullptr;
  QLabel* line_ = nullptr;
  bool showsStatus_ = false;
};
