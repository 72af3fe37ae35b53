// The sheet's frame, its message field and bottom bar, and the send with its two confirmations.
// The filters and the list are in walkie_talkie_sheet_list.cpp.
#include "cockpit/view/walkie_talkie_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/app_screen.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "worktrees/workspace_store.h"

WalkieTalkieSheet::WalkieTalkieSheet(CockpitStore* store, QWidget* parent)
    : QDialog(parent), store_(store), model_(*store, store->userStores().workspaces, store->userStores().groups) {
  setObjectName(QStringLiteral("walkieTalkieSheet"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localized(QStringLiteral("Walkie Title")));
  setAutoFillBackground(true);
  QPalette tint = palette();
  tint.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(tint);
  QScreen* screen = AppScreen::current();
  setFixedSize(kWidth, screen ? int(screen->availableGeometry().height() * 0.85) : kFallbackHeight);

  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll);
  auto* blocks = new QVBoxLayout(content);
  blocks->setContentsMargins(16, 16, 16, 16);
  blocks->setSpacing(12);
  blocks->addWidget(buildHeader());
  message_ = new QPlainTextEdit(content);
  message_->setObjectName(QStringLiteral("walkieMessage"));
  message_->setFont(DisplayFonts::system(12));
  message_->setFixedHeight(100);
  message_->setPlaceholderText(localized(QStringLiteral("Walkie Message Placeholder")));
  message_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; padding: 8px; }")
                              .arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
  message_->installEventFilter(this);
  connect(message_, &QPlainTextEdit::textChanged, this, [this] {
    model_.message = message_->toPlainText();
    refreshButtons();
  });
  blocks->addWidget(message_);
  blocks->addWidget(buildFilterRow());
  blocks->addWidget(buildTagStrip());
  blocks->addWidget(buildToolbar());
  list_ = new WalkieTalkieListView(scroll, content);
  list_->setTabAnchor(deselectAll_);
  list_->onToggle = [this](const QUuid& id) {
    model_.toggle(id);
    relist();
  };
  blocks->addWidget(list_);
  blocks->addStretch(1);
  scroll->setWidget(content);
  frame->addWidget(scroll, 1);
  frame->addWidget(HairlineDivider::make(this));
  frame->addWidget(buildBottomBar());

  connect(&store->registry(), &CardRegistry::sessionsChanged, this, [this] {
    watchCards();
    scheduleRefresh();
  });
  connect(&store->live(), &LiveMatching::resolvedChanged, this, &WalkieTalkieSheet::scheduleRefresh);
  connect(&store->cardTitles(), &CardTitles::titlesChanged, this, &WalkieTalkieSheet::scheduleRefresh);
  const UserStores& stores = store->userStores();
  connect(&stores.workspaces, &WorkspaceStore::workspacesChanged, this, &WalkieTalkieSheet::scheduleRefresh);
  connect(&stores.workspaces, &WorkspaceStore::activeIdChanged, this, &WalkieTalkieSheet::scheduleRefresh);
  connect(&stores.groups, &WorkGroupStore::groupsChanged, this, &WalkieTalkieSheet::scheduleRefresh);
  watchCards();
  refresh();
}

QWidget* WalkieTalkieSheet::buildHeader() {
  auto* header = new QWidget(this);
  auto* lines = new QVBoxLayout(header);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);
  QLabel* title = PlainLabel::create(header, DisplayFonts::system(13, QFont::DemiBold));
  title->setText(localized(QStringLiteral("Walkie Title")));
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  QLabel* subtitle = PlainLabel::create(header, DisplayFonts::system(10.5));
  subtitle->setText(localized(QStringLiteral("Walkie Subtitle")));
  subtitle->setWordWrap(true);
  PlainLabel::setTextColor(subtitle, Theme::Colors::textTertiary());
  lines->addWidget(title);
  lines->addWidget(subtitle);
  return header;
}

QWidget* WalkieTalkieSheet::buildBottomBar() {
  auto* bar = new QWidget(this);
  bar->setAutoFillBackground(true);
  QPalette tint = bar->palette();
  tint.setColor(QPalette::Window, Theme::Colors::surface());
  bar->setPalette(tint);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 12, 12, 12);
  row->addStretch(1);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), bar);
  cancel_->setObjectName(QStringLiteral("walkieCancel"));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel_);
  send_ = new QPushButton(bar);
  send_->setObjectName(QStringLiteral("walkieSend"));
  send_->setDefault(true);
  connect(send_, &QPushButton::clicked, this, &WalkieTalkieSheet::requestSend);
  row->addWidget(send_);
  return bar;
}

void WalkieTalkieSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  message_->setFocus(Qt::OtherFocusReason);
}

bool WalkieTalkieSheet::eventFilter(QObject* watched, QEvent* event) {
  // Return in the message types a line feed (a message may span lines); Ctrl+Return sends.
  if (watched == message_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers().testFlag(Qt::ControlModifier)) {
      if (send_->isEnabled()) send_->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void WalkieTalkieSheet::refreshButtons() {
  send_->setText(localizedFormat(QStringLiteral("Walkie Send To"), {QString::number(model_.selected.size())}));
  send_->setEnabled(model_.canSend());
  deselectAll_->setEnabled(!model_.selected.isEmpty());
  count_->setText(localizedFormat(QStringLiteral("Walkie Selected Count"), {QString::number(model_.selected.size())}));
}

void WalkieTalkieSheet::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshQueued_ = false;
    refresh();
  });
}

void WalkieTalkieSheet::watchCards() {
  // A card that starts or stops joins or leaves the list.
  for (const QMetaObject::Connection& connection : cardWatches_) disconnect(connection);
  cardWatches_.clear();
  if (!store_) return;
  for (CockpitSession* card : store_->registry().sessions())
    cardWatches_.append(connect(card, &CockpitSession::changed, this, &WalkieTalkieSheet::scheduleRefresh));
}

ConfirmationSheet* WalkieTalkieSheet::question(const QString& title, const QString& body, const QString& goKey,
                                               const char* goName) {
  auto* dialog = ConfirmationSheet::question(this, title, body);
  QPushButton* go = dialog->addButton(localized(goKey), ConfirmationSheet::Role::destructive);
  go->setObjectName(QLatin1String(goName));
  QPushButton* cancel = dialog->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("walkieDialogCancel"));
  dialog->setDefaultButton(cancel);
  return dialog;
}

void WalkieTalkieSheet::requestSend() {
  if (!model_.requestSend()) return;
  ConfirmationSheet* dialog = question(
      localized(QStringLiteral("Walkie Confirm Title")),
      localizedFormat(QStringLiteral("Walkie Confirm Body"),
                      {WalkieTalkieModel::preview(model_.pendingText), QString::number(model_.selected.size())}),
      QStringLiteral("Walkie Confirm Send"), "walkieConfirmSend");
  QAbstractButton* go = dialog->findChild<QPushButton*>(QStringLiteral("walkieConfirmSend"));
  // Cancel, Escape or closing the dialog leaves the message, the filters and the selection.
  connect(dialog, &QDialog::finished, this, [this, dialog, go] {
    if (dialog->clickedButton() == go) confirmSend();
  });
  confirm_ = dialog;
  dialog->open();
}

void WalkieTalkieSheet::confirmSend() {
  if (model_.riskyPattern()) return askRisky();
  sendNow();
}

void WalkieTalkieSheet::askRisky() {
  const QString pattern = model_.riskyPattern().value_or(QString());
  ConfirmationSheet* dialog =
      question(localized(QStringLiteral("Cockpit Broadcast Risky Title")),
               localizedFormat(QStringLiteral("Cockpit Broadcast Risky Body"), {pattern, QString::number(model_.shellCount())}),
               QStringLiteral("Cockpit Broadcast Risky Run"), "riskyRun");
  QAbstractButton* go = dialog->findChild<QPushButton*>(QStringLiteral("riskyRun"));
  connect(dialog, &QDialog::finished, this, [this, dialog, go] {
    if (dialog->clickedButton() == go) sendNow();
  });
  risky_ = dialog;
  dialog->open();
}

void WalkieTalkieSheet::sendNow() {
  if (!store_) return;
  // The store has typed into every running card before the toast shows and the sheet closes.
  if (model_.send().closes) accept();
}
