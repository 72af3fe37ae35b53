// The machine's IPv4 addresses on its local network, for the phone server to listen on and the
// pairing address to name. Counted: interfaces up and running, not loopback, whose name begins
// with "en", "eth" or "wl" (never "lo", "docker", "br-", "veth", "virbr", "tun", "tap"), with an
// address outside 127.0.0.0/8 and 169.254.0.0/16. Sorted by interface name as text (stable: one
// interface's addresses keep the system's order). Any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct LanCandidate {
  QString nome;  // the interface name
  QString ip;    // dotted decimal
  bool operator==(const LanCandidate&) const = default;
};

namespace LocalNetworkAddress {

// One IPv4 address of one interface, as the system lists it.
struct InterfaceAddress {
  QString name;
  std::uint32_t address = 0;  // host byte order
  bool up = false;
  bool running = false;
  bool loopback = false;
};

// The filter and the order over a given list.
QList<LanCandidate> choose(const QList<InterfaceAddress>& addresses);
// The system's list (getifaddrs); empty when it cannot be read.
QList<InterfaceAddress> systemAddresses();
QList<LanCandidate> candidatas();
// "nome ip", one line per candidate.
QStringList diagnostico(const QList<LanCandidate>& candidates);

using Lister = std::function<QList<LanCandidate>()>;

}  // namespace LocalNetworkAddress
