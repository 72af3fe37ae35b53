// Raises the app's open-file soft limit once per launch, and lets a child put the original
// soft limit back before exec (programs like select()-based tools misbehave with huge limits).
#pragma once

#include <cstdint>
#include <optional>

namespace FileDescriptorLimit {

struct Resultado {
  std::uint64_t softAntes = 0;
  std::uint64_t softDepois = 0;
  std::uint64_t alvo = 0;
  bool jaSuficiente = false;
  int erro = 0;
  bool mantido = false;
};

// The kernel's per-process maximum of open files (/proc/sys/fs/nr_open).
std::optional<std::uint64_t> tetoDoKernel();
// Raises the soft limit to min(kernel maximum, hard limit) and reports the fields to the debug log.
std::optional<Resultado> aplicar();
// Same steps with the kernel maximum given (tests).
std::optional<Resultado> aplicar(std::optional<std::uint64_t> teto);

// The soft limit in force before the first raise; 0 until aplicar has run.
std::uint64_t softOriginal();
// In a forked child, before exec: restores that soft limit. Async-signal-safe.
void restaurarNoFilho();

}  // namespace FileDescriptorLimit
