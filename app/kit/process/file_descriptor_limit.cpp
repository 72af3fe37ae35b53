#include "kit/process/file_descriptor_limit.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sys/resource.h>

#include "kit/debug_log.h"

namespace FileDescriptorLimit {
namespace {

std::atomic<std::uint64_t> g_softOriginal{0};

QString decimal(std::uint64_t value) { return QString::number(static_cast<qulonglong>(value)); }

}  // namespace

std::optional<std::uint64_t> tetoDoKernel() {
  std::ifstream in("/proc/sys/fs/nr_open");
  long long value = 0;
  if (!(in >> value) || value <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

std::optional<Resultado> aplicar() { return aplicar(tetoDoKernel()); }

std::optional<Resultado> aplicar(std::optional<std::uint64_t> teto) {
  rlimit limits{};
  if (getrlimit(RLIMIT_NOFILE, &limits) != 0) {
    DebugLog::event(QStringLiteral("fd_limit"), {{QStringLiteral("errno"), QString::number(errno)}});
    return std::nullopt;
  }
  std::uint64_t expected = 0;
  g_softOriginal.compare_exchange_strong(expected, limits.rlim_cur);
  if (!teto) {
    DebugLog::event(QStringLiteral("fd_limit"), {{QStringLiteral("soft"), decimal(limits.rlim_cur)}});
    return std::nullopt;
  }
  // Unsigned comparison: an unlimited hard limit never wins over the kernel maximum.
  const std::uint64_t alvo = std::min<std::uint64_t>(*teto, limits.rlim_max);
  Resultado r;
  r.softAntes = limits.rlim_cur;
  r.alvo = alvo;
  if (limits.rlim_cur >= alvo) {
    DebugLog::event(QStringLiteral("fd_limit"), {{QStringLiteral("soft"), decimal(limits.rlim_cur)}});
    r.softDepois = limits.rlim_cur;
    r.jaSuficiente = true;
    r.mantido = true;
    return r;
  }
  rlimit wanted = limits;
  wanted.rlim_cur = alvo;
  const int rc = setrlimit(RLIMIT_NOFILE, &wanted);
  r.erro = rc == 0 ? 0 : errno;
  rlimit after{};
  r.softDepois = getrlimit(RLIMIT_NOFILE, &after) == 0 ? after.rlim_cur : limits.rlim_cur;
  r.mantido = rc == 0;
  DebugLog::event(QStringLiteral("fd_limit"),
                  {{QStringLiteral("antes"), decimal(r.softAntes)},
                   {QStringLiteral("alvo"), decimal(alvo)},
                   {QStringLiteral("depois"), decimal(r.softDepois)},
                   {QStringLiteral("hard"), decimal(limits.rlim_max)},
                   {QStringLiteral("errno"), rc == 0 ? QStringLiteral("-") : QString::number(r.erro)}});
  return r;
}

std::uint64_t softOriginal() { return g_softOriginal.load(); }

void restaurarNoFilho() {
  const std::uint64_t original = g_softOriginal.load(std::memory_order_relaxed);
  if (original == 0) return;
  rlimit limits{};
  if (getrlimit(RLIMIT_NOFILE, &limits) != 0 || limits.rlim_cur == original) return;
  limits.rlim_cur = original;
  setrlimit(RLIMIT_NOFILE, &limits);
}

}  // namespace FileDescriptorLimit
