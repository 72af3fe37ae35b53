#include "phone/local_network_address.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

bool countedInterface(const QString& name) {
  static const QStringList never{"lo", "docker", "br-", "veth", "virbr", "tun", "tap"};
  for (const QString& prefix : never)
    if (name.startsWith(prefix)) return false;
  return name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("eth")) ||
         name.startsWith(QLatin1String("wl"));
}

QString dotted(std::uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xff)
      .arg((address >> 8) & 0xff)
      .arg(address & 0xff);
}

}  // namespace

namespace LocalNetworkAddress {

QList<LanCandidate> choose(const QList<InterfaceAddress>& addresses) {
  QList<LanCandidate> result;
  for (const InterfaceAddress& entry : addresses) {
    if (!entry.up || !entry.running || entry.loopback || !countedInterface(entry.name)) continue;
    const std::uint32_t first = entry.address >> 24;
    const bool linkLocal = (entry.address >> 16) == ((169u << 8) | 254u);
    if (first == 127 || linkLocal) continue;
    result.append({entry.name, dotted(entry.address)});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const LanCandidate& a, const LanCandidate& b) { return a.nome < b.nome; });
  return result;
}

QList<InterfaceAddress> systemAddresses() {
  QList<InterfaceAddress> list;
  ifaddrs* head = nullptr;
  if (::getifaddrs(&head) != 0) return list;
  for (ifaddrs* entry = head; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name) continue;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    list.append({QString::fromLocal8Bit(entry->ifa_name), ntohl(ipv4->sin_addr.s_addr),
                 (entry->ifa_flags & IFF_UP) != 0, (entry->ifa_flags & IFF_RUNNING) != 0,
                 (entry->ifa_flags & IFF_LOOPBACK) != 0});
  }
  ::freeifaddrs(head);
  return list;
}

QList<LanCandidate> candidatas() { return choose(systemAddresses()); }

QStringList diagnostico(const QList<LanCandidate>& candidates) {
  QStringList lines;
  for (const LanCandidate& candidate : candidates) lines.append(candidate.nome + QLatin1Char(' ') + candidate.ip);
  return lines;
}

}  // namespace LocalNetworkAddress
