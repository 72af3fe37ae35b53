#include "browser/view/sessions_page.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "bridge/launch/channel_manager.h"
#include "browser/session_advisor.h"
#include "browser/sessions_store.h"
#include "browser/view/session_advice_dialog.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

// Control characters other than line breaks (tabs, escapes) become spaces too.
QString withoutControls(const QString& text) {
  QString out = PlainTooltip::oneLine(text);
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control) c = u' ';
  return out;
}

}  // namespace

SessionsPage::SessionsPage(SessionsStore* store, ChannelManager* channel, SessionAdvisor* advisor, QWidget* parent)
    : QWidget(parent), store_(store), channel_(channel), advisor_(advisor) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildHeader());
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("sessions.list"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setUniformItemSizes(true);
  connect(list_, &QListWidget::customContextMenuRequested, this, &SessionsPage::openRowMenu);
  layout->addWidget(list_, 1);
  connect(store_, &SessionsStore::cardsChanged, this, &SessionsPage::fillRows);
  connect(store_, &SessionsStore::pendingChanged, this, &SessionsPage::showPending);
  fillRows();
  showPending();
}

QWidget* SessionsPage::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  pending_ = new QLabel(header);
  pending_->setObjectName(QStringLiteral("sessions.pending"));
  pending_->setTextFormat(Qt::PlainText);
  row->addWidget(pending_, 1);
  if (!channel_) return header;
  launch_ = new QPushButton(localized(QStringLiteral("Open Session Here")), header);
  launch_->setObjectName(QStringLiteral("sessions.launch"));
  connect(launch_, &QPushButton::clicked, channel_, &ChannelManager::launchSessionChoosingFolder);
  install_ = new QPushButton(header);
  install_->setObjectName(QStringLiteral("sessions.install"));
  connect(install_, &QPushButton::clicked, channel_, [this] { channel_->installCLI(); });
  connect(channel_, &ChannelManager::cliInstalledChanged, this, &SessionsPage::showInstalled);
  showInstalled();
  row->addWidget(launch_);
  row->addWidget(install_);
  return header;
}

QString SessionsPage::rowText(const SessionCard& card) {
  QString text = (card.live ? QStringLiteral("\u25CF ") : QStringLiteral("\u25CB ")) + card.displayName();
  const QString project = card.projectLabel();
  if (!project.isEmpty()) text += QStringLiteral(" \u2014 ") + project;
  text = withoutControls(text);
  if (text.size() > kMaxRowChars) text = text.left(kMaxRowChars - 1) + u'\u2026';
  return text;
}

void SessionsPage::fillRows() {
  if (!store_) return;
  const QList<SessionCard>& cards = store_->cards();
  list_->setUpdatesEnabled(false);
  while (list_->count() > cards.size()) delete list_->takeItem(list_->count() - 1);
  for (qsizetype i = 0; i < cards.size(); ++i) {
    if (i >= list_->count()) list_->addItem(QString());
    QListWidgetItem* item = list_->item(int(i));
    const QString text = rowText(cards[i]);
    if (item->text() != text) item->setText(text);
    item->setData(Qt::UserRole, cards[i].sessionId);
  }
  list_->setUpdatesEnabled(true);
  logLayout();
}

// The rows and buttons on screen, for desktop tests to find and click: the centre and text of the
// first rows, and of the two header buttons.
void SessionsPage::logLayout() {
  if (!isVisible()) return;
  const auto centreOf = [](const QWidget* widget, const QRect& rect) {
    const QPoint at = widget->mapToGlobal(rect.center());
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
  };
  DebugLog::Fields fields{{QStringLiteral("rows"), QString::number(list_->count())}};
  for (int i = 0; i < std::min(list_->count(), kLoggedRows); ++i) {
    fields.append({QStringLiteral("row%1").arg(i), centreOf(list_->viewport(), list_->visualItemRect(list_->item(i)))});
    fields.append({QStringLiteral("text%1").arg(i), list_->item(i)->text()});
  }
  if (launch_) fields.append({QStringLiteral("launch"), centreOf(launch_, launch_->rect())});
  if (install_) {
    fields.append({QStringLiteral("install"), centreOf(install_, install_->rect())});
    fields.append({QStringLiteral("installText"), install_->text()});
  }
  DebugLog::event(QStringLiteral("sessions_page"), fields);
}

void SessionsPage::showPending() {
  if (!store_) return;
  const qsizetype count = store_->pending().size();
  pending_->setText(count == 0 ? QString()
                               : localizedFormat(QStringLiteral("Sessions Pending Count"), {QString::number(count)}));
}

void SessionsPage::showInstalled() {
  const bool installed = channel_ && channel_->cliInstalled();
  install_->setText(localized(installed ? QStringLiteral("Installed") : QStringLiteral("Install Command")));
  logLayout();
}

void SessionsPage::openRowMenu(const QPoint& at) {
  const int row = list_->row(list_->itemAt(at));
  if (row < 0 || !store_ || row >= store_->cards().size()) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(localized(QStringLiteral("Session Rename Action")), this, [this, row] { renameRow(row); });
  QAction* analyze =
      menu->addAction(localized(QStringLiteral("Session Analyze Action")), this, [this, row] { analyzeRow(row); });
  analyze->setEnabled(store_->cards()[row].usage.has_value());
  menu->popup(list_->viewport()->mapToGlobal(at));
}

void SessionsPage::renameRow(int row) {
  if (!store_ || row < 0 || row >= store_->cards().size()) return;
  const SessionCard card = store_->cards()[row];
  auto* dialog = new QInputDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("sessions.renameDialog"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setWindowTitle(localized(QStringLiteral("Session Rename Action")));
  dialog->setLabelText(withoutControls(card.displayName()).left(kMaxRowChars));
  dialog->setTextValue(card.alias.value_or(QString()));
  connect(dialog, &QInputDialog::textValueSelected, this, [this, card](const QString& name) {
    if (!store_) return;
    const bool renamed = store_->rename(card, name);
    Toaster::shared().show(localized(renamed ? QStringLiteral("Session Renamed") : QStringLiteral("Session Nicknamed")),
                           Toaster::Style::success);
  });
  dialog->open();
}

void SessionsPage::analyzeRow(int row) {
  if (!store_ || !advisor_ || row < 0 || row >= store_->cards().size()) return;
  const SessionCard& card = store_->cards()[row];
  if (!card.usage) return;
  auto* dialog = new SessionAdviceDialog(advisor_, withoutControls(card.displayName()).left(kMaxRowChars), this);
  dialog->open();
  advisor_->advise(*card.usage, false);
}

void SessionsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (store_) store_->start();
  QTimer::singleShot(0, this, &SessionsPage::logLayout);
}

void SessionsPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (store_) store_->stop();
}
