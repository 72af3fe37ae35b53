#include "kit/bounded_file.h"
#include "kit/process/child_process_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "kit/atomic_file_writer.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/process/process_table.h"

namespace ChildProcessLedger {
namespace {

using namespace std::chrono_literals;
using ProcessTable::ProcessStat;

// Start times within this distance of the recorded one are the same process.
constexpr double kToleranciaInicio = 1.0;
constexpr auto kEsperaAntesDoKill = 500ms;

std::mutex& fila() {
  static std::mutex mutex;
  return mutex;
}

std::mutex g_overrideMutex;
std::optional<QString> g_override;

struct Nodo {
  pid_t pid = 0;
  unsigned long long startTicks = 0;  // 0: not in the table
};

// Depth first, children before their parent, the root last (even when the table lacks it).
std::vector<Nodo> arvore(pid_t raiz, const std::vector<ProcessStat>& table) {
  std::map<pid_t, std::vector<const ProcessStat*>> filhos;
  std::map<pid_t, unsigned long long> inicioDe;
  for (const ProcessStat& stat : table) {
    filhos[stat.ppid].push_back(&stat);
    inicioDe[stat.pid] = stat.startTicks;
  }
  std::vector<Nodo> out;
  std::set<pid_t> vistos;
  std::function<void(pid_t)> visitar = [&](pid_t pid) {
    if (!vistos.insert(pid).second) return;
    if (const auto it = filhos.find(pid); it != filhos.end())
      for (const ProcessStat* child : it->second) visitar(child->pid);
    const auto start = inicioDe.find(pid);
    out.push_back({pid, start == inicioDe.end() ? 0 : start->second});
  };
  visitar(raiz);
  return out;
}

// ---- signalling only processes whose identity was just confirmed ----

// One process to end. Once opened it is held by a pidfd, so a signal can never reach another
// process that reused the pid; where pidfds are unavailable the start time is checked again
// right before each signal.
class Alvo {
 public:
  explicit Alvo(Nodo nodo) : nodo_(nodo) {}
  Alvo(Alvo&& other) noexcept : nodo_(other.nodo_), pidfd_(std::exchange(other.pidfd_, -1)),
                                 aberto_(other.aberto_) {}
  Alvo(const Alvo&) = delete;
  Alvo& operator=(const Alvo&) = delete;
  Alvo& operator=(Alvo&&) = delete;
  ~Alvo() {
    if (pidfd_ >= 0) ::close(pidfd_);
  }

  const Nodo& nodo() const { return nodo_; }

  // False for pid 1 and below, this process, a process gone, or one whose start time moved.
  bool abrir() {
    if (nodo_.pid <= 1 || nodo_.pid == ::getpid() || nodo_.startTicks == 0) return false;
    const long fd = ::syscall(SYS_pidfd_open, nodo_.pid, 0);
    if (fd >= 0) pidfd_ = static_cast<int>(fd);
    else if (errno != ENOSYS) return false;
    aberto_ = mesmoProcesso();
    return aberto_;
  }

  void sinalizar(int signal) const {
    if (!aberto_) return;
    if (pidfd_ >= 0) {
      ::syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0);
    } else if (mesmoProcesso()) {
      ::kill(nodo_.pid, signal);
    }
  }

 private:
  bool mesmoProcesso() const {
    const auto stat = ProcessTable::read(nodo_.pid);
    return stat && stat->startTicks == nodo_.startTicks;
  }

  Nodo nodo_;
  int pidfd_ = -1;
  bool aberto_ = false;
};

struct Orfa {
  pid_t pid = 0;
  unsigned long long startTicks = 0;
  std::vector<Alvo> alvos;  // the first listing's processes, held from SIGTERM to SIGKILL
};

Alvo* achar(std::vector<Alvo>& alvos, const Nodo& nodo) {
  for (Alvo& alvo : alvos)
    if (alvo.nodo().pid == nodo.pid && alvo.nodo().startTicks == nodo.startTicks) return &alvo;
  return nullptr;
}

// The listing of an orphan, with the root's start time as classified (the table may lack it).
std::vector<Nodo> listar(const Orfa& orfa, const std::vector<ProcessStat>& table) {
  std::vector<Nodo> nodos = arvore(orfa.pid, table);
  if (!nodos.empty() && nodos.back().startTicks != orfa.startTicks) nodos.back().startTicks = 0;
  return nodos;
}

void terminar(std::vector<Orfa>& orfas) {
  const std::vector<ProcessStat> table = ProcessTable::all();
  for (Orfa& orfa : orfas) {
    for (const Nodo& nodo : listar(orfa, table)) {
      Alvo alvo(nodo);
      if (!alvo.abrir()) continue;
      alvo.sinalizar(SIGTERM);
      orfa.alvos.push_back(std::move(alvo));
    }
  }
}

// SIGKILL to what is left: first the processes of the first listing that the fresh listing no
// longer finds (children whose parent exited on SIGTERM and were handed to a subreaper), then
// the fresh listing, children before parents.
void matar(std::vector<Orfa>& orfas) {
  const std::vector<ProcessStat> table = ProcessTable::all();
  for (Orfa& orfa : orfas) {
    const std::vector<Nodo> agora = listar(orfa, table);
    const auto listado = [&agora](const Nodo& held) {
      return std::any_of(agora.begin(), agora.end(), [&held](const Nodo& nodo) {
        return nodo.pid == held.pid && nodo.startTicks == held.startTicks;
      });
    };
    for (const Alvo& alvo : orfa.alvos)
      if (!listado(alvo.nodo())) alvo.sinalizar(SIGKILL);
    for (const Nodo& nodo : agora) {
      if (const Alvo* held = achar(orfa.alvos, nodo)) {
        held->sinalizar(SIGKILL);
        continue;
      }
      Alvo alvo(nodo);
      if (alvo.abrir()) alvo.sinalizar(SIGKILL);
    }
  }
}

// ---- the file ----

std::optional<qint32> readPid(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != std::trunc(number) || number < std::numeric_limits<qint32>::min() ||
      number > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return static_cast<qint32>(number);
}

std::optional<Entrada> decodificar(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto pid = readPid(object.value(QLatin1String("pid")));
  const auto dono = readPid(object.value(QLatin1String("dono")));
  const QJsonValue inicio = object.value(QLatin1String("inicio"));
  const QJsonValue donoInicio = object.value(QLatin1String("donoInicio"));
  const QJsonValue exe = object.value(QLatin1String("exe"));
  const QJsonValue nome = object.value(QLatin1String("nome"));
  if (!pid || !dono || !inicio.isDouble() || !donoInicio.isDouble() || !exe.isString() || !nome.isString())
    return std::nullopt;
  return Entrada{*pid, inicio.toDouble(), exe.toString(), nome.toString(), *dono, donoInicio.toDouble()};
}

QJsonObject codificar(const Entrada& entrada) {
  return QJsonObject{{QLatin1String("pid"), entrada.pid},
                     {QLatin1String("inicio"), entrada.inicio},
                     {QLatin1String("exe"), entrada.exe},
                     {QLatin1String("nome"), entrada.nome},
                     {QLatin1String("dono"), entrada.dono},
                     {QLatin1String("donoInicio"), entrada.donoInicio}};
}

// An undecodable file is set aside (never overwritten) and the user told once; the ledger then
// counts as empty. No element of a bad file is salvaged.
void separarCorrompido(const QString& path) {
  const QString aside = CorruptStore::moveAside(path);
  if (aside.isEmpty()) {
    DebugLog::event(QStringLiteral("ledger_unreadable"), {{QStringLiteral("file"), path}});
    return;
  }
  CorruptStore::notifyOnce(path, aside);
}

QList<Entrada> ler() {
  const QString path = file();
  const std::optional<QByteArray> stored = BoundedFile::readStoreSettingAside(path, BoundedFile::kStoreFileLimit);
  if (!stored) return {};
  const QByteArray& bytes = *stored;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  QList<Entrada> entradas;
  bool valido = error.error == QJsonParseError::NoError && document.isArray();
  if (valido) {
    for (const QJsonValue& value : document.array()) {
      const auto entrada = decodificar(value);
      if (!entrada) {
        valido = false;
        break;
      }
      entradas.append(*entrada);
    }
  }
  if (!valido) {
    separarCorrompido(path);
    return {};
  }
  return entradas;
}

void gravar(const QList<Entrada>& entradas) {
  QJsonArray array;
  for (const Entrada& entrada : entradas) array.append(codificar(entrada));
  AtomicFileWriter::write(file(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// ---- classification ----

bool mesmoInicio(double a, double b) { return std::fabs(a - b) < kToleranciaInicio; }

// The recording app instance still runs: same pid, same start time, not a zombie.
bool donoVivo(const Entrada& entrada, double boot) {
  const auto stat = ProcessTable::read(entrada.dono);
  return stat && stat->state != 'Z' && mesmoInicio(ProcessTable::startTime(*stat, boot), entrada.donoInicio);
}

// The recorded process itself, when it still runs with its recorded start time.
std::optional<ProcessStat> processoRegistrado(const Entrada& entrada, double boot) {
  const auto stat = ProcessTable::read(entrada.pid);
  if (!stat || !mesmoInicio(ProcessTable::startTime(*stat, boot), entrada.inicio)) return std::nullopt;
  return stat;
}

}  // namespace

std::optional<ProcessInfo> info(qint32 pid) {
  const auto stat = ProcessTable::read(pid);
  if (!stat) return std::nullopt;
  return ProcessInfo{ProcessTable::startTime(*stat, ProcessTable::bootTime()), stat->ppid};
}

QList<qint32> descendentes(qint32 de) {
  QList<qint32> pids;
  // Every process descends from 0 and 1: a caller holding an ended process's pid (0) must never
  // get the whole machine back as a tree to end.
  if (de <= 1) return pids;
  for (const Nodo& nodo : arvore(de, ProcessTable::all())) pids.append(nodo.pid);
  return pids;
}

void registrar(qint32 pid, const QString& exe, const QString& nome) {
  const auto processo = info(pid);
  const auto app = info(static_cast<qint32>(::getpid()));
  if (!processo || !app) return;
  const Entrada nova{pid, processo->inicio, exe, nome, static_cast<qint32>(::getpid()), app->inicio};
  std::lock_guard lock(fila());
  QList<Entrada> entradas = ler();
  entradas.removeIf([pid](const Entrada& e) { return e.pid == pid; });
  entradas.append(nova);
  gravar(entradas);
}

void esquecer(qint32 pid) {
  std::lock_guard lock(fila());
  QList<Entrada> entradas = ler();
  if (entradas.removeIf([pid](const Entrada& e) { return e.pid == pid; }) > 0) gravar(entradas);
}

Resultado varrerOrfaos() {
  std::lock_guard lock(fila());
  const QList<Entrada> entradas = ler();
  if (entradas.isEmpty()) return {};

  const double boot = ProcessTable::bootTime();
  std::vector<Orfa> orfas;
  int descartados = 0;
  for (const Entrada& entrada : entradas) {
    const auto processo = processoRegistrado(entrada, boot);
    if (processo && !donoVivo(entrada, boot)) orfas.push_back({entrada.pid, processo->startTicks, {}});
    else ++descartados;
  }
  if (!orfas.empty()) {
    terminar(orfas);
    std::this_thread::sleep_for(kEsperaAntesDoKill);
    matar(orfas);
  }

  // Kept: entries whose process runs and whose recording instance is still alive.
  const double bootAgora = ProcessTable::bootTime();
  QList<Entrada> mantidas;
  for (const Entrada& entrada : entradas)
    if (processoRegistrado(entrada, bootAgora) && donoVivo(entrada, bootAgora)) mantidas.append(entrada);
  gravar(mantidas);

  const Resultado resultado{static_cast<int>(orfas.size()), descartados};
  DebugLog::event(QStringLiteral("ledger_sweep"),
                  {{QStringLiteral("encerrados"), QString::number(resultado.encerrados)},
                   {QStringLiteral("descartados"), QString::number(resultado.descartados)}});
  return resultado;
}

QString file() {
  {
    std::lock_guard lock(g_overrideMutex);
    if (g_override) return *g_override;
  }
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("spawned.json"));
}

std::optional<QString> fileOverride() {
  std::lock_guard lock(g_overrideMutex);
  return g_override;
}

void setFileOverride(const std::optional<QString>& path) {
  std::lock_guard lock(g_overrideMutex);
  g_override = path;
}

}  // namespace ChildProcessLedger
