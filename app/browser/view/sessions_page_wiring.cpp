#include "browser/view/sessions_page_wiring.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "bridge/launch/channel_manager.h"
#include "browser/session_advisor.h"
#include "browser/sessions_store.h"
#include "browser/view/sessions_page.h"

namespace {

void fillHolder(QWidget* holder, QProgressBar* progress, UsageHistoryStore* history, ChannelManager* channel) {
  auto* store = new SessionsStore(history);
  auto* advisor = new SessionAdvisor();
  auto* page = new SessionsPage(store, channel, advisor, holder);
  store->setParent(page);
  advisor->setParent(page);
  delete progress;
  holder->layout()->addWidget(page);
  page->show();
}

}  // namespace

namespace SessionsPageWiring {

Factory factory(std::function<UsageHistoryStore*()> history, ChannelManager* channel) {
  QPointer<ChannelManager> heldChannel(channel);
  return [history = std::move(history), heldChannel](QWidget* parent) -> QWidget* {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar(holder);
    progress->setRange(0, 0);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    QPointer<QWidget> heldHolder(holder);
    QPointer<QProgressBar> heldProgress(progress);
    QTimer::singleShot(0, holder, [heldHolder, heldProgress, history, heldChannel] {
      if (heldHolder && heldProgress) fillHolder(heldHolder, heldProgress, history ? history() : nullptr, heldChannel);
    });
    return holder;
  };
}

}  // namespace SessionsPageWiring
