#include "cockpit/view/cockpit_broadcast_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"
#include "decisions/policy.h"
#include "groups/group_names.h"
#include "teams/view/group_name_sheet.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_label.h"

CockpitBroadcastBar::CockpitBroadcastBar(CockpitStore* store, QWidget* parent) : QWidget(parent), store_(store) {
  setObjectName(QStringLiteral("broadcastBar"));
  setAutoFillBackground(true);
  QPalette tint = palette();
  QColor fill = Theme::Colors::accent();
  fill.setAlphaF(0.1);
  tint.setColor(QPalette::Window, fill);
  setPalette(tint);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  group_ = new QPushButton(localized(QStringLiteral("Team Create")), this);
  group_->setObjectName(QStringLiteral("teamCreate"));
  group_->setToolTip(localized(QStringLiteral("Team Create Help")));
  group_->setFont(DisplayFonts::system(11));
  connect(group_, &QPushButton::clicked, this, &CockpitBroadcastBar::openGroupSheet);
  row->addWidget(group_);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::VLine);
  divider->setFixedHeight(16);
  row->addWidget(divider);
  count_ = PlainLabel::create(this, DisplayFonts::system(11));
  PlainLabel::setTextColor(count_, Theme::Colors::textSecondary());
  row->addWidget(count_);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("broadcastField"));
  field_->setFont(DisplayFonts::system(12));
  field_->setPlaceholderText(localized(QStringLiteral("Cockpit Broadcast Placeholder")));
  connect(field_, &QLineEdit::returnPressed, this, &CockpitBroadcastBar::broadcast);
  connect(field_, &QLineEdit::textChanged, this, &CockpitBroadcastBar::refresh);
  row->addWidget(field_, 1);
  send_ = new QPushButton(localized(QStringLiteral("Session Drop Send")), this);
  connect(send_, &QPushButton::clicked, this, &CockpitBroadcastBar::broadcast);
  row->addWidget(send_);
  cancel_ = new QPushButton(localized(QStringLiteral("Session Drop Cancel")), this);
  cancel_->setFlat(true);
  PlainLabel::setTextColor(cancel_, Theme::Colors::textTertiary());
  connect(cancel_, &QPushButton::clicked, this, [this] { if (store_) store_->focus().setSelected({}); });
  row->addWidget(cancel_);
  connect(&store->focus(), &CardFocus::selectedChanged, this, &CockpitBroadcastBar::refresh);
  connect(&store->live(), &LiveMatching::resolvedChanged, this, &CockpitBroadcastBar::refresh);
  connect(&store->registry(), &CardRegistry::sessionsChanged, this, &CockpitBroadcastBar::refresh);
  refresh();
}

QList<LiveSession> CockpitBroadcastBar::members(const CockpitStore& store) {
  QList<LiveSession> found;
  for (const CockpitSession* card : store.registry().sessions()) {
    if (!store.focus().selected().contains(card->id())) continue;
    const auto live = store.live().resolved().constFind(card->id());
    if (live != store.live().resolved().cend()) found.append(*live);
  }
  return found;
}

QString CockpitBroadcastBar::memberName(const LiveSession& session) {
  if (session.name && !session.name->isEmpty()) return *session.name;
  return Paths::lastPathComponent(session.cwd);
}

void CockpitBroadcastBar::refresh() {
  if (!store_) return;
  setVisible(!store_->focus().selected().isEmpty());
  count_->setText(localizedFormat(QStringLiteral("Cockpit Broadcast To"), {QString::number(store_->focus().selected().size())}));
  send_->setEnabled(!field_->text().trimmed().isEmpty());
  group_->setEnabled(members(*store_).size() >= 2);
}

void CockpitBroadcastBar::broadcast() {
  if (!store_) return;
  const QString text = field_->text().trimmed();
  if (text.isEmpty()) return;
  // Only a shell runs what it is sent: an agent takes it as a prompt.
  if (!store_->typing().shellTargets(store_->focus().selected()).isEmpty())
    if (const std::optional<QString> pattern = Policy::blockedPatternFromDefaults(text))
      return holdForConfirmation(text, *pattern);
  send(text);
}

void CockpitBroadcastBar::send(const QString& text) {
  if (!store_) return;
  CardTyping::showBroadcastToast(store_->typing().broadcast(text, store_->focus().selected()));
  field_->clear();  // the selection stays, for the next message to the same cards
}

void CockpitBroadcastBar::holdForConfirmation(const QString& text, const QString& pattern) {
  held_ = Held{text, pattern};
  const int shells = int(store_->typing().shellTargets(store_->focus().selected()).size());
  auto* dialog = ConfirmationSheet::question(
      window(), localized(QStringLiteral("Cockpit Broadcast Risky Title")),
      localizedFormat(QStringLiteral("Cockpit Broadcast Risky Body"), {pattern, QString::number(shells)}));
  QPushButton* run = dialog->addButton(localized(QStringLiteral("Cockpit Broadcast Risky Run")), ConfirmationSheet::Role::destructive);
  run->setObjectName(QStringLiteral("riskyRun"));
  QPushButton* cancel = dialog->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("riskyCancel"));
  dialog->setDefaultButton(cancel);
  // Run sends the held text; Cancel, Escape or closing the dialog keeps the text and the selection.
  connect(dialog, &QDialog::finished, this, [this, dialog, run] {
    const std::optional<Held> held = std::exchange(held_, std::nullopt);
    if (held && dialog->clickedButton() == run) send(held->texto);
  });
  risky_ = dialog;
  dialog->open();
}

void CockpitBroadcastBar::openGroupSheet() {
  if (!store_ || members(*store_).size() < 2) return;
  QSet<QString> taken;
  for (const WorkGroup& group : store_->userStores().groups.groups()) taken.insert(group.name);
  novoGrupoNome_ = GroupNames::suggest(taken);
  const QList<LiveSession> membros = members(*store_);
  QStringList names;
  for (const LiveSession& member : membros) names.append(memberName(member));
  auto* sheet = new GroupNameSheet(
      names, store_->userStores().groups,
      {[this] { return novoGrupoNome_.value_or(QString()); }, [this](const QString& name) { novoGrupoNome_ = name; }},
      [this] { closeGroupSheet(); }, [this, membros] { criarGrupo(membros); }, window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = sheet;
  sheet->open();
}

void CockpitBroadcastBar::closeGroupSheet() {
  novoGrupoNome_.reset();
  if (sheet_) sheet_->close();
}

void CockpitBroadcastBar::criarGrupo(const QList<LiveSession>& membros) {
  // Return in the sheet's field comes here whatever it holds: a blank name keeps the sheet open.
  const QString name = TextLines::oneLineName(novoGrupoNome_.value_or(QString()));
  if (name.isEmpty() || membros.size() < 2 || !store_) return;
  const WorkGroup group = store_->userStores().groups.create(name, membros);
  closeGroupSheet();
  store_->focus().setSelected({});
  if (onGroupCreated) onGroupCreated();
  Toaster::shared().show(localizedFormat(QStringLiteral("Team Created"), {group.name}), Toaster::Style::success);
}
