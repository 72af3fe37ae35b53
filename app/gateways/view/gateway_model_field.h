// One labelled model-id field for a gateway vault: free typing (told to `onChanged` exactly as
// typed), a list button with the ids the gateway catalogue holds for the base URL (shown only
// when it holds some; a pick replaces the text), and a status line that shows the catalogue's
// loading or failure text for that gateway in the deny colour, else, while the field is empty,
// the help. It only reads the
// catalogue, never starts a fetch, and follows its changes. A catalogue change only shows or
// hides the list button; the menu's entries are made when it is about to open after a change
// (and again while open, if the list changes), so a gateway with thousands of models costs
// nothing per change. Up to `menuFlatLimit` ids the menu lists them all; a longer list is cut
// into at most that many runs of consecutive ids, each a submenu named after its first and last
// id and filled when it first opens, so that opening the menu lays out a few dozen entries, not
// thousands. Every id stays one entry, picked by click or by the menu's keys.
// Main thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class GatewayCatalog;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

class GatewayModelField : public QWidget {
  Q_OBJECT

 public:
  static constexpr qsizetype menuFlatLimit = 100;

  // `catalog` none: the app's shared catalogue.
  GatewayModelField(const QString& titulo, const QString& ajuda, std::optional<QString> baseURL,
                    GatewayCatalog* catalog = nullptr, QWidget* parent = nullptr);

  void setBaseURL(const std::optional<QString>& baseURL);
  QString text() const;
  // Shows `text` without telling `onChanged`.
  void setText(const QString& text);
  std::function<void(const QString&)> onChanged;

  // The catalogue's status for the gateway, or none while the help stands.
  std::optional<QString> estado() const;
  QStringList listedIds() const;

  QLineEdit* field() const { return field_; }
  QToolButton* listButton() const { return list_; }
  QLabel* statusLine() const { return status_; }

 private:
  void refreshListButton();
  void fillMenu();
  void fillGroups();
  void fillGroup(QMenu* group, qsizetype first);
  void pickEntry(QAction* entry);
  void refreshStatus();
  void pick(const QString& id);

  QPointer<GatewayCatalog> catalog_;
  QString ajuda_;
  std::optional<QString> baseURL_;
  QStringList menuIds_;  // the ids of the menu's entries, in order, as last filled
  QList<QMenu*> groups_;  // the submenus of a long list, in order; none for a short one
  qsizetype groupSize_ = 0;  // the ids of each submenu (the last may hold fewer)
  bool menuStale_ = true;  // the catalogue or the base URL changed since the menu was filled
  QLineEdit* field_ = nullptr;
  QToolButton* list_ = nullptr;
  QLabel* status_ = nullptr;
};
