#include "support/card_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "bridge/agent_launch.h"
#include "kit/process/child_process_ledger.h"
#include "support/test_env.h"

void CardFixture::SetUp() {
  const QString bin = testenv::home() + QStringLiteral("/.local/bin");
  QDir().mkpath(bin);
  const QString target = bin + QStringLiteral("/claude");
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(testenv::binary(QStringLiteral("fake_claude")), target));
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  AgentLaunch::setHelpersFolderOverride(QFileInfo(testenv::binary(QStringLiteral("ferrule"))).absolutePath());
  folder_ = testenv::home() + QStringLiteral("/project");
  QDir().mkpath(folder_);
  ownedStores_ = std::make_unique<OwnedUserStores>();
  stores_.emplace(ownedStores_->refs());
}

void CardFixture::TearDown() {
  AgentLaunch::setHelpersFolderOverride(std::nullopt);
  for (auto it = savedEnv_.crbegin(); it != savedEnv_.crend(); ++it) {
    if (it->second) qputenv(it->first.constData(), *it->second);
    else qunsetenv(it->first.constData());
  }
  savedEnv_.clear();
}

void CardFixture::setEnv(const char* name, const std::optional<QByteArray>& value) {
  savedEnv_.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
  if (value) qputenv(name, *value);
  else qunsetenv(name);
}

bool CardFixture::waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
  return testenv::waitUntil(predicate, deadline);
}

std::optional<QByteArray> CardFixture::inputBeforeMarker(CockpitSession& card) {
  const char marker = '\x01';
  const pid_t pid = card.terminal()->processId();
  const qsizetype earlier = input(pid).count(marker);
  card.terminal()->send(QByteArrayView(&marker, 1));
  QByteArray seen;
  const bool arrived = eventually([&] {
    seen = input(pid);
    return seen.count(marker) > earlier && seen.endsWith(marker);
  });
  if (!arrived) return std::nullopt;
  return seen.chopped(1);
}

std::unique_ptr<CockpitSession> CardFixture::makeCard(CockpitSession::Creation creation) {
  if (creation.cwd.isEmpty()) creation.cwd = folder_;
  auto card = std::make_unique<CockpitSession>(creation);
  card->setUserStores(&*stores_);
  return card;
}

bool CardFixture::waitUntilStarted(const CockpitSession& card) {
  return eventually([&] { return card.state().kind != CockpitSession::State::Kind::starting || card.isDeferred(); });
}

bool CardFixture::startAndWaitForAgent(CockpitSession& card) {
  card.start();
  if (!waitUntilStarted(card) || card.state().kind != CockpitSession::State::Kind::running) return false;
  const pid_t pid = card.terminal()->processId();
  // The greeting comes after the fake has put its terminal in raw mode: bytes sent earlier could
  // still meet the line discipline (a carriage return read as a line feed).
  return eventually([&] { return !record(pid).isEmpty() && screenText(card).contains("fake-claude ready"); });
}

QString CardFixture::fakePath() { return testenv::home() + QStringLiteral("/.local/bin/claude"); }

QJsonObject CardFixture::record(pid_t pid) {
  QFile file(testenv::home() + QStringLiteral("/.fake-claude/%1.json").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QString CardFixture::environmentValue(const QJsonObject& record, const QString& name, bool* present) {
  if (present) *present = false;
  for (const QJsonValue& entry : record.value(QStringLiteral("env")).toArray()) {
    const QString text = entry.toString();
    if (!text.startsWith(name + u'=')) continue;
    if (present) *present = true;
    return text.mid(name.size() + 1);
  }
  return {};
}

QByteArray CardFixture::input(pid_t pid) {
  QFile file(testenv::home() + QStringLiteral("/.fake-claude/%1.input").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList CardFixture::ledgerPids() {
  QFile file(ChildProcessLedger::file());
  QStringList pids;
  if (!file.open(QIODevice::ReadOnly)) return pids;
  for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array())
    pids.append(QString::number(entry.toObject().value(QStringLiteral("pid")).toInteger()));
  return pids;
}

bool CardFixture::reaped(pid_t pid) {
  // A zombie keeps its /proc entry until its parent collects it.
  return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

QString CardFixture::screenText(CockpitSession& card) {
  QString text;
  const TerminalSurface& surface = card.terminal()->surface();
  for (int row = 0; row < surface.rows(); ++row) text += surface.rowText(row) + u'\n';
  return text;
}
