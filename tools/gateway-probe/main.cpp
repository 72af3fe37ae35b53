// The model-gateway clients by hand; each prints its result, the catalogue's state and the cache
// file it uses:
//   gateway-probe reach URL KEY
//   gateway-probe message URL KEY MODEL
//   gateway-probe models URL KEY
//   gateway-probe openrouter [--refresh]
//   gateway-probe openrouter-key KEY
//   gateway-probe headless [--model M] [NAME=VALUE]...
// The key is sent only to the gateway; nothing here prints it.
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <functional>

#include "gateways/claude_headless_probe.h"
#include "gateways/gateway_catalog.h"
#include "gateways/gateway_probe.h"
#include "gateways/open_router_catalog.h"
#include "gateways/open_router_key_probe.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: gateway-probe reach URL KEY\n"
           "       gateway-probe message URL KEY MODEL\n"
           "       gateway-probe models URL KEY\n"
           "       gateway-probe openrouter [--refresh]\n"
           "       gateway-probe openrouter-key KEY\n"
           "       gateway-probe headless [--model M] [NAME=VALUE]...\n";
  out().flush();
  return 2;
}

template <typename T>
QString optionalText(const std::optional<T>& value) {
  if (!value) return QStringLiteral("-");
  if constexpr (std::is_same_v<T, QString>) return *value;
  else if constexpr (std::is_same_v<T, bool>) return *value ? QStringLiteral("true") : QStringLiteral("false");
  else return QString::number(*value);
}

// Spins the event loop until `finished` holds.
void waitFor(const std::function<bool()>& finished) {
  while (!finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

int reach(const QStringList& args) {
  bool done = false;
  GatewayProbe::reach(args[0], args[1], qApp, [&](const GatewayProbe::Reach& reach) {
    out() << "reachable " << (reach.reachable ? "true" : "false") << "\nkeyAccepted " << optionalText(reach.keyAccepted)
          << "\nmodelCount " << optionalText(reach.modelCount) << "\nnormalizedFrom "
          << optionalText(reach.normalizedFrom) << "\n";
    done = true;
  });
  waitFor([&] { return done; });
  return 0;
}

int message(const QStringList& args) {
  bool done = false;
  GatewayProbe::message(args[0], args[1], args[2], qApp, [&](const GatewayProbe::MessageResult& result) {
    out() << "result " << result.describe() << "\n";
    done = true;
  });
  waitFor([&] { return done; });
  return 0;
}

int models(const QStringList& args) {
  GatewayCatalog& catalog = GatewayCatalog::shared();
  catalog.refreshNow(args[0], args[1]);
  waitFor([&] { return catalog.state(args[0]).kind != GatewayCatalog::State::Kind::loading; });
  out() << "state " << catalog.state(args[0]).describe() << "\ncache " << GatewayCatalog::file() << "\n";
  for (const GatewayModel& model : catalog.models(args[0]))
    out() << model.id << "  owner " << optionalText(model.ownedBy) << "  context " << optionalText(model.contextLength)
          << "  prompt " << optionalText(model.promptPrice) << "  completion " << optionalText(model.completionPrice)
          << "\n";
  return 0;
}

int openRouter(const QStringList& args) {
  OpenRouterCatalog& catalog = OpenRouterCatalog::shared();
  if (args.contains(QStringLiteral("--refresh"))) catalog.refreshNow();
  else catalog.refreshIfNeeded();
  waitFor([&] { return catalog.state().kind != OpenRouterCatalog::State::Kind::loading; });
  out() << "state " << catalog.state().describe() << "\ncache " << OpenRouterCatalog::file() << "\n";
  for (const OpenRouterModel& model : catalog.models())
    out() << model.id << "  \"" << model.name << "\"  context " << optionalText(model.contextLength) << "  prompt "
          << optionalText(model.promptPrice) << "  completion " << optionalText(model.completionPrice) << "  tier "
          << rawValue(model.priceTier()) << "\n";
  return 0;
}

QString failureText(const OpenRouterKeyProbe::Failure& failure) {
  using Kind = OpenRouterKeyProbe::Failure::Kind;
  switch (failure.kind) {
    case Kind::badStatus: return QStringLiteral("badStatus(%1)").arg(failure.code);
    case Kind::unauthorized: return QStringLiteral("unauthorized");
    case Kind::malformed: return QStringLiteral("malformed");
    case Kind::transport: return QStringLiteral("transport(%1)").arg(failure.text);
  }
  return {};
}

int openRouterKey(const QStringList& args) {
  bool done = false;
  OpenRouterKeyProbe::probe(args[0], qApp, [&](const OpenRouterKeyProbe::Result& result) {
    if (const auto* failure = std::get_if<OpenRouterKeyProbe::Failure>(&result)) {
      out() << "failure " << failureText(*failure) << "\n";
    } else {
      const auto& info = std::get<OpenRouterKeyInfo>(result);
      const auto summary = info.summary();
      out() << "label " << optionalText(info.label) << "\nlimit " << optionalText(info.limit) << "\nusage "
            << optionalText(info.usage) << "\nlimitRemaining " << optionalText(info.limitRemaining) << "\nsummary "
            << summary.text << (summary.warning ? "  [warning]" : "") << "\n";
    }
    done = true;
  });
  waitFor([&] { return done; });
  return 0;
}

int headless(QStringList args) {
  std::optional<QString> model;
  QMap<QString, QString> pairs;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--model") && !args.isEmpty()) {
      model = args.takeFirst();
      continue;
    }
    const qsizetype equals = arg.indexOf(QLatin1Char('='));
    if (equals <= 0) return usage();
    pairs.insert(arg.left(equals), arg.mid(equals + 1));
  }
  bool done = false;
  ClaudeHeadlessProbe::run(pairs, model, qApp, [&](const ClaudeHeadlessProbe::Result& result) {
    out() << "result " << result.describe() << "\n";
    done = true;
  });
  waitFor([&] { return done; });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();
  int status = 2;
  if (command == QLatin1String("reach") && args.size() == 2) status = reach(args);
  else if (command == QLatin1String("message") && args.size() == 3) status = message(args);
  else if (command == QLatin1String("models") && args.size() == 2) status = models(args);
  else if (command == QLatin1String("openrouter") && args.size() <= 1) status = openRouter(args);
  else if (command == QLatin1String("openrouter-key") && args.size() == 1) status = openRouterKey(args);
  else if (command == QLatin1String("headless")) status = headless(args);
  else return usage();
  out().flush();
  return status;
}
