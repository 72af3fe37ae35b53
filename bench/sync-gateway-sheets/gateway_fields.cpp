#include "gateway_fields.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

#include "gateways/gateway_catalog.h"
#include "gateways/view/gateway_model_field.h"

namespace {

// A gateway on loopback that lists `count` models and has no model info.
class ListingGateway : public QObject {
 public:
  explicit ListingGateway(int count) {
    QByteArray body = "{\"object\": \"list\", \"data\": [";
    for (int i = 0; i < count; ++i) body += (i ? "," : "") + QByteArray("{\"id\": \"vendor/model-") + QByteArray::number(i) + "\"}";
    body += "]}";
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this, body] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, body, buffer = QByteArray()]() mutable {
          buffer += socket->readAll();
          if (!buffer.contains("\r\n\r\n")) return;
          const bool listing = buffer.startsWith("GET /v1/models ");
          const QByteArray payload = listing ? body : QByteArray();
          socket->write("HTTP/1.1 " + QByteArray(listing ? "200 OK" : "404 Not Found") +
                        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(payload.size()) +
                        "\r\nConnection: close\r\n\r\n" + payload);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
};

double medianOf(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

double millisOf(const std::function<void()>& work) {
  QElapsedTimer clock;
  clock.start();
  work();
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

void benchGatewayFields(QTextStream& out, int rounds) {
  const int count = 5000;
  ListingGateway gateway(count);
  GatewayCatalog catalog;
  GatewayModelField main(QStringLiteral("Model"), QStringLiteral("help"), gateway.baseUrl(), &catalog);
  GatewayModelField fast(QStringLiteral("Fast model"), QStringLiteral("help"), gateway.baseUrl(), &catalog);
  main.show();
  fast.show();
  QEventLoop loop;
  QObject::connect(&catalog, &GatewayCatalog::listasChanged, &loop, [&] {
    if (catalog.models(gateway.baseUrl()).size() == count) loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  catalog.refreshNow(gateway.baseUrl(), QStringLiteral("k"));
  loop.exec();
  if (main.listedIds().size() != count) {
    out << "gateway fields: the catalogue did not load " << count << " models\n";
    return;
  }
  std::vector<double> change, reading, opening;
  int sink = 0;
  for (int i = 0; i < rounds; ++i) {
    // A catalogue change: both fields answer the catalogue's signal.
    change.push_back(millisOf([&] { Q_EMIT catalog.listasChanged(); }));
    // What a field must do at least: read the list, once for each field.
    reading.push_back(millisOf([&] {
      sink += int(catalog.models(gateway.baseUrl()).size());
      sink += int(catalog.models(gateway.baseUrl()).size());
    }));
  }
  QMenu* menu = main.listButton()->menu();
  const auto open = [&] {
    return millisOf([&] {
      menu->popup(main.mapToGlobal(QPoint(0, 0)));
      QApplication::processEvents();
    });
  };
  const auto close = [&] {
    menu->hide();
    QApplication::processEvents();
  };
  // A run of the long list, opened from the open menu: the first opening fills it.
  const auto openRun = [&](int index) {
    QMenu* run = menu->actions().value(index) ? menu->actions().value(index)->menu() : nullptr;
    if (!run) return -1.0;
    const double took = millisOf([&] {
      run->popup(main.mapToGlobal(QPoint(40, 0)));
      QApplication::processEvents();
    });
    run->hide();
    return took;
  };
  std::vector<double> reopening, runOpening;
  for (int i = 0; i < std::max(3, rounds / 10); ++i) {
    // The first opening after a catalogue change makes the entries; the next one reuses them.
    Q_EMIT catalog.listasChanged();
    opening.push_back(open());
    runOpening.push_back(openRun(i % int(menu->actions().size())));
    close();
    reopening.push_back(open());
    close();
  }
  const double above = medianOf(change) - medianOf(reading);
  out << "gateway fields, " << count << " models: a catalogue change takes " << QString::number(medianOf(change), 'f', 2)
      << " ms for both fields, " << QString::number(above, 'f', 2) << " ms above models() alone (limit 2 ms)\n";
  out << "gateway field menu, " << count << " models: opens in " << QString::number(medianOf(opening), 'f', 1)
      << " ms after a catalogue change (limit 50 ms), " << QString::number(medianOf(reopening), 'f', 1)
      << " ms when opened again; " << menu->actions().size() << " runs, the first opening of one "
      << QString::number(medianOf(runOpening), 'f', 1) << " ms\n";
  out << "(" << sink % 2 << ")\n";
}
