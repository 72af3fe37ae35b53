// The bar under the cockpit's header while cards are selected: one message typed into every
// selected card (held for confirmation when a risky command would reach a shell), and a team made
// of the selected cards' agent sessions. Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/widgets/confirmation_sheet.h"
#include "live/live_session.h"
#include "teams/view/group_name_sheet.h"

class CockpitStore;
class QLabel;
class QLineEdit;
class QPushButton;

class CockpitBroadcastBar : public QWidget {
  Q_OBJECT
 public:
  // A message held back: the text and the denylist pattern it matched.
  struct Held {
    QString texto;
    QString padrao;
  };

  explicit CockpitBroadcastBar(CockpitStore* store, QWidget* parent = nullptr);

  // The selected cards' agent sessions, in card order: shells and unmatched agents are none.
  static QList<LiveSession> members(const CockpitStore& store);
  // The live session's name, else its folder's last component.
  static QString memberName(const LiveSession& session);

  QLineEdit* field() const { return field_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* groupButton() const { return group_; }
  QLabel* countLabel() const { return count_; }
  ConfirmationSheet* riskyDialog() const { return risky_; }
  GroupNameSheet* groupSheet() const { return sheet_; }
  const std::optional<Held>& held() const { return held_; }
  const std::optional<QString>& novoGrupoNome() const { return novoGrupoNome_; }

  void broadcast();
  // Runs after a team was made (the view turns its Teams preference on).
  std::function<void()> onGroupCreated;

 private:
  void refresh();
  void send(const QString& text);
  void holdForConfirmation(const QString& text, const QString& pattern);
  void openGroupSheet();
  void closeGroupSheet();
  void criarGrupo(const QList<LiveSession>& membros);

  QPointer<CockpitStore> store_;
  QPushButton* group_ = nullptr;
  QLabel* count_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::optional<Held> held_;
  std::optional<QString> novoGrupoNome_;
  QPointer<ConfirmationSheet> risky_;
  QPointer<GroupNameSheet> sheet_;
};
