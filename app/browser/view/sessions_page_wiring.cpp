#include "browser/view/sessions_page_wiring.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "bridge/launch/channel_manager.h"
#include "browser/sessions_store.h"
#include "browser/view/sessions_view.h"
#include "cockpit/card_resume.h"

namespace {

std::function<void(const SessionCard&)> resumer(CardResume* resume, std::function<void()> showWorkbench) {
  if (!resume) return {};
  QPointer<CardResume> held(resume);
  return [held, showWorkbench = std::move(showWorkbench)](const SessionCard& card) {
    if (!held) return;
    held->resumeFromCatalog(card.sessionId, card.cwd(), card.displayName(),
                            [showWorkbench](CardResume::ResumeOutcome outcome) {
                              if (!outcome.card.isNull() && showWorkbench) showWorkbench();
                            });
  };
}

void fillHolder(QWidget* holder, QProgressBar* progress, UsageHistoryStore* history, const SessionsPageWiring::Parts& parts) {
  SessionsStore::Sources sources = SessionsStore::sourcesOf(history);
  sources.prefs = &parts.prefs;
  auto* store = new SessionsStore(sources);
  SessionsView::Hooks hooks;
  hooks.openInCockpit = resumer(parts.resume, parts.showWorkbench);
  auto* view = new SessionsView(store, parts.channel, parts.conflicts, hooks, nullptr, holder);
  store->setParent(view);
  delete progress;
  holder->layout()->addWidget(view);
  view->show();
}

}  // namespace

namespace SessionsPageWiring {

Factory factory(Parts parts) {
  return [parts](QWidget* parent) -> QWidget* {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar(holder);
    progress->setObjectName(QStringLiteral("sessions.progress"));
    progress->setRange(0, 0);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    QPointer<QWidget> heldHolder(holder);
    QPointer<QProgressBar> heldProgress(progress);
    QPointer<ChannelManager> channel(parts.channel);
    QTimer::singleShot(0, holder, [heldHolder, heldProgress, parts, channel]() mutable {
      parts.channel = channel;
      if (heldHolder && heldProgress) fillHolder(heldHolder, heldProgress, parts.history ? parts.history() : nullptr, parts);
    });
    return holder;
  };
}

std::function<void()> wire(Factory& slot, Parts parts) {
  slot = factory(std::move(parts));
  return [&slot] { slot = nullptr; };
}

}  // namespace SessionsPageWiring
