// Runs the app's usage store with its real providers and prints each change: the two readings'
// statuses and rows, the burn rate, the quota cycles and closed session windows, and the wait
// before the next poll. --vendor-base and --cursor-base point "messagesApi.baseURL" and
// "cursorWeb.baseURL" elsewhere for the run only (the old values come back at exit). Without
// --ask-consent a missing consent is not asked for. --once ends after the first poll.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <unistd.h>

#include "gateways/messages_client.h"
#include "gateways/view/keychain_consent_alert.h"
#include "gateways/usage_store_seams.h"
#include "usage/cursor_usage_provider.h"
#include "usage/usage_format.h"
#include "usage/usage_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int g_quitPipe[2] = {-1, -1};

QString statusText(const ProviderUsage::Status& status) {
  switch (status.kind) {
    case ProviderUsage::Kind::error: return QStringLiteral("error(%1)").arg(status.text);
    case ProviderUsage::Kind::loading: return QStringLiteral("loading");
    case ProviderUsage::Kind::ok: return QStringLiteral("ok");
    case ProviderUsage::Kind::unauthenticated: return QStringLiteral("unauthenticated");
    case ProviderUsage::Kind::keychainDenied: return QStringLiteral("keychainDenied");
    case ProviderUsage::Kind::rateLimited: return QStringLiteral("rateLimited");
  }
  return {};
}

void printReading(const ProviderUsage& usage) {
  out() << usage.name << ": " << statusText(usage.status);
  if (usage.retryAfter) out() << " (retry after " << *usage.retryAfter << " s)";
  out() << "\n";
  for (const UsageMetric& m : usage.metrics)
    out() << "  " << m.label << "  " << m.value << (m.sub.isEmpty() ? QString() : QStringLiteral("  ") + m.sub) << "\n";
  out().flush();
}

// A setting replaced for this run; the old value (or its absence) comes back at exit.
class RunSetting {
 public:
  RunSetting(QString key, const QString& value) : key_(std::move(key)), old_(QSettings().value(key_)) {
    QSettings().setValue(key_, value);
  }
  ~RunSetting() {
    QSettings settings;
    if (old_.isValid()) settings.setValue(key_, old_);
    else settings.remove(key_);
  }

 private:
  QString key_;
  QVariant old_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Polls the plan usage as the app does and prints each change."));
  parser.addHelpOption();
  const QCommandLineOption once(QStringLiteral("once"), QStringLiteral("End after the first poll."));
  const QCommandLineOption askConsent(QStringLiteral("ask-consent"), QStringLiteral("Ask for the credentials consent when none is stored."));
  const QCommandLineOption vendorBase(QStringLiteral("vendor-base"), QStringLiteral("The vendor's API base for this run."), QStringLiteral("URL"));
  const QCommandLineOption cursorBase(QStringLiteral("cursor-base"), QStringLiteral("Cursor's web base for this run."), QStringLiteral("URL"));
  parser.addOptions({once, askConsent, vendorBase, cursorBase});
  parser.process(app);

  std::optional<RunSetting> vendor;
  std::optional<RunSetting> cursor;
  if (parser.isSet(vendorBase)) vendor.emplace(MessagesClient::baseURLKey, parser.value(vendorBase));
  if (parser.isSet(cursorBase)) cursor.emplace(CursorUsageProvider::kBaseURLKey, parser.value(cursorBase));
  if (parser.isSet(askConsent)) KeychainConsentAlert::install();

  // Ctrl-C ends the event loop, so the settings of the run are put back.
  if (::pipe(g_quitPipe) == 0) {
    std::signal(SIGINT, [](int) { (void)::write(g_quitPipe[1], "q", 1); });
    std::signal(SIGTERM, [](int) { (void)::write(g_quitPipe[1], "q", 1); });
  }
  QSocketNotifier quitNotifier(g_quitPipe[0], QSocketNotifier::Read);
  QObject::connect(&quitNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

  UsageStore store(UsageStoreSeams::app());
  QObject::connect(&store, &UsageStore::claudeChanged, [&] { printReading(store.claude()); });
  QObject::connect(&store, &UsageStore::cursorChanged, [&] { printReading(store.cursor()); });
  QObject::connect(&store, &UsageStore::sessionBurnChanged, [&] {
    if (const auto& burn = store.sessionBurn())
      out() << "burn: " << burn->percentPerMinute << " %/min, " << UsageFormat::minutesLabel(burn->minutes) << " left\n";
    else
      out() << "burn: none\n";
    out().flush();
  });
  QObject::connect(&store, &UsageStore::quotaStatsChanged, [&] {
    const QuotaHistoryStats& stats = store.quotaStats();
    out() << "cycles: " << stats.closedCycles.size() << " closed, " << stats.cyclesHittingCeiling()
          << " at the ceiling, session ceiling hits " << stats.sessionCeilingHits;
    if (stats.currentCycle)
      out() << ", current resets " << stats.currentCycle->resetsAt.toLocalTime().toString(Qt::ISODate) << " at "
            << stats.currentCycle->peakPercent << " %";
    out() << "\n";
    out().flush();
  });
  QObject::connect(&store, &UsageStore::quotaSessionWindowsChanged, [&] {
    out() << "closed session windows:";
    for (const QuotaSessionWindow& w : store.quotaSessionWindows())
      out() << " " << UsageFormat::clock(w.resetsAt) << " (" << w.peakPercent << " %)";
    out() << "\n";
    out().flush();
  });
  QObject::connect(&store, &UsageStore::inFlightChanged, [&] {
    if (store.inFlight()) return;
    out() << "next poll in " << store.nextInterval().count() << " s\n";
    out().flush();
    // Leaves time for the quota history's statistics, which come back from its own thread.
    if (parser.isSet(once)) QTimer::singleShot(1000, &app, &QCoreApplication::quit);
  });
  store.start();
  // Queued after the first poll: when it fetched nothing, nothing was due.
  if (parser.isSet(once))
    QTimer::singleShot(0, &app, [&] {
      if (store.inFlight()) return;
      out() << "nothing due; next poll in " << store.nextInterval().count() << " s\n";
      out().flush();
      QCoreApplication::quit();
    });
  return app.exec();
}
