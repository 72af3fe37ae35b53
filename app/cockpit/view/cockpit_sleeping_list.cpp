#include "cockpit/view/cockpit_sleeping_list.h"

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"

CockpitSleepingList::CockpitSleepingList(CockpitStore* store, QWidget* parent) : QListWidget(parent), store_(store) {
  setObjectName(QStringLiteral("sleepingCards"));
  setFixedWidth(180);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QUuid id = QUuid::fromString(item->data(Qt::UserRole).toString());
    if (store_) store_->wakeIfNeeded(id);
  });
  refresh();
}

void CockpitSleepingList::refresh() {
  clear();
  if (!store_) return;
  for (const CockpitSession* session : store_->sessions()) {
    if (session->parentSessionId() || !session->isDeferred()) continue;
    // Outside text: a list item shows it as plain text.
    auto* item = new QListWidgetItem(session->localName().value_or(session->requestedName()), this);
    item->setData(Qt::UserRole, session->id().toString());
  }
  setVisible(count() > 0);
}
