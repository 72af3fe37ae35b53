#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <csignal>
#include <sys/stat.h>

#include "cockpit/cockpit_prefs.h"
#include "kit/paths.h"
#include "kit/process/process_table.h"
#include "live/session_registry.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

void StoreFixture::SetUp() {
  // The tests of one process share its HOME: each starts without the cockpit file, the ledger, the
  // debug log, the agent's records, the folders and the font size an earlier test left.
  for (const char* left : {"/.ambrel", "/.claude", "/.fake-claude", "/w"})
    QDir(testenv::home() + QLatin1String(left)).removeRecursively();
  QSettings().remove(CockpitLayoutState::kTerminalFontSizeKey);
  CardFixture::SetUp();
}

void StoreFixture::TearDown() {
  // Only while the pid is still the agent's child: an ended one may have been reused.
  for (const ChannelChild& child : channelChildren)
    if (const auto stat = ProcessTable::read(child.pid); stat && stat->ppid == child.agent) ::kill(child.pid, SIGKILL);
  // A finished process has no pid: kill(0) would end this test's own process group.
  for (const auto& process : outside) {
    if (process->processId() <= 0) continue;
    ::kill(pid_t(process->processId()), SIGKILL);
    process->waitForFinished();
  }
  // A toast left on the queue would be the first one the next test sees.
  Toaster& toaster = Toaster::shared();
  while (toaster.showing()) {
    bool gone = false;
    QObject context;
    QObject::connect(&toaster, &Toaster::dismissed, &context, [&gone] { gone = true; });
    toaster.dismissCurrent();
    if (!eventually([&gone] { return gone; })) break;
  }
  // Cards of a destroyed store are deleted later: let that happen inside the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CardFixture::TearDown();
}

std::unique_ptr<CockpitStore> StoreFixture::makeStore() {
  auto store = std::make_unique<CockpitStore>(stores());
  store->births().pickFolder = [this](const QString& prompt) -> std::optional<QString> {
    prompts.append(prompt);
    if (pickedFolders.isEmpty()) return std::nullopt;
    return pickedFolders.takeFirst();
  };
  return store;
}

void StoreFixture::restore(CockpitStore& store) {
  store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
}

bool StoreFixture::tick(CockpitStore& store) {
  bool finished = false;
  store.live().resolve([&finished] { finished = true; });
  return eventually([&] { return finished; });
}

CockpitSession* StoreFixture::openAgent(CockpitStore& store, const QString& folder) {
  const qsizetype before = store.registry().sessions().size();
  pickedFolders.append(folder);
  store.births().newSession(AmbrelConfig::off());
  return store.registry().sessions().size() > before ? store.registry().sessions().first() : nullptr;
}

CockpitSession* StoreFixture::openShell(CockpitStore& store, const QString& folder) {
  const qsizetype before = store.registry().sessions().size();
  pickedFolders.append(folder);
  store.births().newShell();
  return store.registry().sessions().size() > before ? store.registry().sessions().first() : nullptr;
}

CockpitSession* StoreFixture::addCard(CockpitStore& store, CockpitSession::Creation creation, bool start) {
  if (creation.name.isEmpty()) creation.name = QStringLiteral("card");
  auto* card = new CockpitSession(creation, &store);
  CockpitStoreProbe::prepend(store, card);
  if (start) card->start();
  return card;
}

bool StoreFixture::waitForAgent(CockpitSession& card) {
  if (!waitUntilStarted(card) || card.state().kind != CockpitSession::State::Kind::running) return false;
  const pid_t pid = card.terminal()->processId();
  return eventually([&] { return !record(pid).isEmpty() && screenText(card).contains("fake-claude ready"); });
}

QString StoreFixture::folder(const QString& name) {
  const QString path = testenv::home() + QStringLiteral("/w/") + name;
  QDir().mkpath(path);
  return path;
}

QString StoreFixture::cockpitPath() { return testenv::home() + QStringLiteral("/.ambrel/cockpit.json"); }

void StoreFixture::writeCockpit(const QJsonObject& document) {
  writeCockpitBytes(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

void StoreFixture::writeCockpitBytes(const QByteArray& bytes) { ASSERT_TRUE(testenv::writeFile(cockpitPath(), bytes)); }

QByteArray StoreFixture::cockpitBytes() { return testenv::readFile(cockpitPath()); }

QJsonArray StoreFixture::writtenSlots() {
  return QJsonDocument::fromJson(cockpitBytes()).object().value(QStringLiteral("slots")).toArray();
}

quint64 StoreFixture::cockpitInode() {
  struct stat info{};
  if (::stat(QFile::encodeName(cockpitPath()).constData(), &info) != 0) return 0;
  return info.st_ino;
}

QString StoreFixture::transcriptPath(const QString& cwd, const QString& sessionId) {
  QString project = cwd;
  project.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
  return testenv::home() + QStringLiteral("/.claude/projects/") + project + QLatin1Char('/') + sessionId +
         QStringLiteral(".jsonl");
}

CockpitSession::Creation StoreFixture::forkOf(const QString& cwd, const QString& source) {
  CockpitSession::Creation fork;
  fork.cwd = cwd;
  fork.name = QStringLiteral("api-fork");
  fork.resumeSessionId = source;
  fork.fork = true;
  fork.program = CockpitSession::Program::agent();
  return fork;
}

void StoreFixture::amendSessionRecord(qint32 pid, const QJsonObject& fields) {
  QJsonObject record = sessionRecord(pid);
  for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
  writeSessionRecord(pid, record);
}

LiveSession StoreFixture::startOutside(const QString& sessionId, const QString& cwd, const std::optional<QString>& name,
                                      int secondsAgo, bool addressable) {
  return startOutside(QStringLiteral("/bin/sleep"), {QStringLiteral("600")}, sessionId, cwd, name, secondsAgo,
                      addressable);
}

LiveSession StoreFixture::startOutside(const QString& program, const QStringList& arguments, const QString& sessionId,
                                      const QString& cwd, const std::optional<QString>& name, int secondsAgo,
                                      bool addressable) {
  auto process = std::make_unique<QProcess>();
  process->start(program, arguments);
  EXPECT_TRUE(process->waitForStarted());
  const qint32 pid = qint32(process->processId());
  const QDateTime started = SessionRegistry::processStart(pid).value_or(QDateTime::currentDateTime()).addSecs(-secondsAgo);
  QJsonObject record{{"pid", pid}, {"sessionId", sessionId}, {"cwd", cwd}, {"startedAt", started.toMSecsSinceEpoch()},
                     {"kind", "interactive"}};
  if (name) record.insert("name", *name);
  if (addressable) {
    const QString socket = cwd + QStringLiteral("/socket");
    EXPECT_TRUE(testenv::writeFile(socket, ""));
    record.insert("messagingSocketPath", socket);
  }
  writeSessionRecord(pid, record);
  outside.push_back(std::move(process));
  LiveSession live;
  live.pid = pid;
  live.sessionId = sessionId;
  live.cwd = cwd;
  live.name = name;
  return live;
}

ChannelSession StoreFixture::startOutsideWithChannel(const QString& sessionId, const QString& cwd, quint16 port,
                                                    const QString& token) {
  // The shell stands for the agent, its `sleep` for the ferrule it starts.
  startOutside(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; wait")},
               sessionId, cwd, std::nullopt, 0, false);
  QProcess& agent = *outside.back();
  EXPECT_TRUE(eventually([&] { return agent.canReadLine() || agent.waitForReadyRead(100); }));
  const pid_t child = pid_t(agent.readLine().trimmed().toInt());
  EXPECT_GT(child, 0);
  channelChildren.push_back({child, pid_t(agent.processId())});
  ChannelSession session;
  session.instance = QStringLiteral("channel-") + sessionId;
  session.port = port;
  session.pid = child;
  session.cwd = cwd;
  session.name = sessionId;
  session.token = token;
  const double startedAt = QDateTime::currentMSecsSinceEpoch() / 1000.0;
  const QJsonObject record{{"instance", session.instance}, {"port", port},    {"pid", child},
                           {"cwd", cwd},                   {"name", session.name}, {"token", token},
                           {"startedAt", startedAt}};
  const QString folder = Paths::stateFile(QStringLiteral("sessions"));
  QDir().mkpath(folder);
  EXPECT_TRUE(testenv::writeFile(folder + "/" + session.instance + ".json", QJsonDocument(record).toJson()));
  return session;
}

QString StoreFixture::writeTranscript(const QString& cwd, const QString& sessionId) {
  const QString path = transcriptPath(cwd, sessionId);
  EXPECT_TRUE(testenv::writeFile(path, "{\"type\":\"user\",\"sessionId\":\"" + sessionId.toUtf8() + "\"}\n"));
  return path;
}

QString StoreFixture::sessionFile(qint32 pid) {
  return testenv::home() + QStringLiteral("/.claude/sessions/%1.json").arg(pid);
}

QJsonObject StoreFixture::sessionRecord(qint32 pid) {
  return QJsonDocument::fromJson(testenv::readFile(sessionFile(pid))).object();
}

void StoreFixture::writeSessionRecord(qint32 pid, const QJsonObject& record) {
  ASSERT_TRUE(testenv::writeFile(sessionFile(pid), QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

QStringList StoreFixture::argv(qint32 pid) {
  QStringList words;
  for (const QJsonValue& word : record(pid).value(QStringLiteral("argv")).toArray()) words.append(word.toString());
  return words;
}

StoreFixture::Resumed StoreFixture::resumedBy(const CockpitSession& card) {
  const QStringList words = argv(card.terminal()->processId());
  const qsizetype at = words.indexOf(QStringLiteral("--resume"));
  return {at >= 0 ? words.value(at + 1) : QString(), words.contains(QStringLiteral("--fork-session"))};
}

StoreFixture::MadeFrom StoreFixture::madeFrom(const QString& session) {
  const QDir records(testenv::home() + QStringLiteral("/.fake-claude"));
  for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QStringList words;
    const QJsonObject record = QJsonDocument::fromJson(testenv::readFile(records.filePath(name))).object();
    for (const QJsonValue& word : record.value(QStringLiteral("argv")).toArray()) words.append(word.toString());
    const auto after = [&](const char* flag) {
      const qsizetype at = words.indexOf(QLatin1String(flag));
      return at >= 0 ? words.value(at + 1) : QString();
    };
    if (words.contains(QStringLiteral("-p")) && after("--session-id") == session)
      return {after("--resume"), after("--resume-session-at")};
  }
  return {};
}

void StoreFixture::appendRecord(const QString& cwd, const QString& sessionId, const QString& uuid, const QString& text) {
  QFile file(transcriptPath(cwd, sessionId));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(file.open(QIODevice::Append));
  const QJsonObject record{{"type", "user"}, {"uuid", uuid}, {"sessionId", sessionId}, {"message", QJsonObject{{"content", text}}}};
  file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}

ToastLog::ToastLog() {
  connect(&Toaster::shared(), &Toaster::presented, this, [this](const QString& message) {
    messages.append(message);
    QMetaObject::invokeMethod(this, [] { Toaster::shared().dismissCurrent(); }, Qt::QueuedConnection);
  });
}

bool ToastLog::contains(const QString& text) const {
  for (const QString& message : messages)
    if (message.contains(text)) return true;
  return false;
}

QByteArray StoreFixture::socketLog(qint32 pid) {
  return testenv::readFile(testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(pid));
}

CockpitSession* StoreFixture::pairedAgent(CockpitStore& store, const QString& where, bool reachable) {
  setEnv("FAKE_CLAUDE_SOCKET", reachable ? std::optional<QByteArray>("1") : std::nullopt);
  CockpitSession* card = openAgent(store, where);
  if (!card || !waitForAgent(*card)) return nullptr;
  const QUuid id = card->id();
  if (!tickUntil(store, [&] { return store.live().resolved().contains(id); })) return nullptr;
  return card;
}

StoreFixture::ForkOfPairedOrigin StoreFixture::forkOfPairedOrigin(CockpitStore& store) {
  CockpitSession* origin = pairedAgent(store, folder("api"));
  if (!origin) return {};
  const QString parent = store.live().resolved().value(origin->id()).sessionId;
  writeTranscript(origin->cwd(), parent);
  return {parent, store.forks().fork(*origin)};
}

bool StoreFixture::tickUntil(CockpitStore& store, const std::function<bool()>& holds) {
  return eventually([&] { return tick(store) && holds(); });
}

CockpitSession* StoreFixture::resolvedCard(CockpitStore& store, const QString& sessionId, const QString& name) {
  CockpitSession::Creation creation;
  creation.cwd = folder(QStringLiteral("w"));
  creation.name = name;
  CockpitSession* card = addCard(store, creation, false);
  QHash<QUuid, LiveSession> resolved = store.live().resolved();
  LiveSession live;
  live.sessionId = sessionId;
  resolved.insert(card->id(), live);
  CockpitStoreProbe::setResolved(store, resolved);
  CockpitStoreProbe::indexCards(store);
  return card;
}
