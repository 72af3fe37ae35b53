// Plain HTTP over a TCP socket for tests of our own servers: the exchange runs on its own thread
// while the test spins the event loop (the servers answer through the main thread), and the
// whole answer is read until the server closes. A WebSocket client runs as a python3-websockets
// process that prints one line per message it receives. Header-only.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>

#include "support/test_env.h"

namespace rawhttp {

struct Answer {
  int status = 0;  // 0: no answer (refused, or closed without a status line)
  QByteArray head;  // the status line and the header fields
  QByteArray body;

  std::optional<QByteArray> header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
  }
};

inline Answer parse(const QByteArray& raw) {
  Answer answer;
  const qsizetype end = raw.indexOf("\r\n\r\n");
  if (!raw.startsWith("HTTP/1.1 ") || end < 0) return answer;
  answer.head = raw.left(end);
  answer.body = raw.mid(end + 4);
  answer.status = raw.mid(9, 3).toInt();
  return answer;
}

// Sends `request` as it stands to address:port and reads until the server closes.
inline QByteArray exchangeBlocking(const QByteArray& address, quint16 port, const QByteArray& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  ::inet_pton(AF_INET, address.constData(), &peer.sin_addr);
  QByteArray received;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, n);
    }
  }
  ::close(fd);
  return received;
}

// The exchange on its own thread while the event loop runs.
inline Answer exchange(quint16 port, const QByteArray& request, const QByteArray& address = "127.0.0.1") {
  auto pending = std::async(std::launch::async, [=] { return exchangeBlocking(address, port, request); });
  testenv::waitUntil([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                     std::chrono::seconds(60));
  return parse(pending.get());
}

// A request with "Connection: close"; `extra` holds more header lines, each ending in "\r\n".
inline QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& extra = {},
                          const QByteArray& body = {}) {
  QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: phone\r\nConnection: close\r\n" + extra;
  if (!body.isEmpty() || method == "POST") out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  return out + "\r\n" + body;
}

inline Answer get(quint16 port, const QByteArray& target, const QByteArray& extra = {}) {
  return exchange(port, request("GET", target, extra));
}

// A WebSocket client: prints "open", then "<milliseconds since open> <message>" per message,
// "closed" at the end, or "refused <status>" when the upgrade is refused. It sends each line of
// its standard input as a text frame and ends when its input ends.
class WebSocketPeer {
 public:
  explicit WebSocketPeer(const QString& url) {
    static const char* script = R"PY(
import asyncio, sys, time
import websockets
async def main(url):
    try:
        async with websockets.connect(url, max_size=None, ping_interval=None, compression=None) as ws:
            print("open", flush=True)
            start = time.monotonic()
            loop = asyncio.get_running_loop()
            reader = asyncio.StreamReader()
            await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
            async def pump():
                while True:
                    line = await reader.readline()
                    if not line:
                        await ws.close()
                        return
                    await ws.send(line.decode().rstrip("\n"))
            sender = asyncio.ensure_future(pump())
            try:
                async for message in ws:
                    print("%d %s" % (int((time.monotonic() - start) * 1000), message), flush=True)
            except websockets.ConnectionClosed:
                pass
            sender.cancel()
            print("closed", flush=True)
    except websockets.InvalidStatusCode as refused:
        print("refused %d" % refused.status_code, flush=True)
    except OSError:
        print("refused 0", flush=True)
asyncio.run(main(sys.argv[1]))
)PY";
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral("-c"), QString::fromUtf8(script), url});
    process_.start();
  }
  ~WebSocketPeer() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }

  // Every line printed so far.
  QStringList lines() {
    output_ += process_.readAllStandardOutput();
    QStringList all = QString::fromUtf8(output_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return all;
  }
  bool saw(const QString& prefix) {
    for (const QString& line : lines())
      if (line.startsWith(prefix)) return true;
    return false;
  }
  // The messages received, each as "<ms> <text>".
  QStringList messages() {
    QStringList out;
    for (const QString& line : lines())
      if (!line.isEmpty() && line.front().isDigit()) out.append(line);
    return out;
  }
  void send(const QByteArray& line) { process_.write(line + '\n'); }
  void hangUp() { process_.closeWriteChannel(); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QByteArray output_;
};

}  // namespace rawhttp
