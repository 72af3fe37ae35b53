// Writes arbitrary bytes as one record in a registry folder and lets the registry reader take it.
// Whatever the record says, nothing outside the folder is deleted but the state folder's own
// inject sockets, and every record it accepts has a text "instance" and integer "port" and "pid".
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <simdjson.h>
#include <string_view>
#include <unistd.h>

#include "../fuzz_qt_app.h"
#include "bridge/channel_registry.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Whether the record names a key twice: the registry takes the first, Qt's reader the last, so
// the two readings are compared only for records without.
bool hasDuplicateKeys(const QByteArray& bytes) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (parser.parse(bytes.constData(), size_t(bytes.size())).get_object().get(object) != simdjson::SUCCESS) return false;
  std::set<std::string_view> keys;
  for (const auto field : object)
    if (!keys.insert(field.key).second) return true;
  return false;
}

bool isInteger(const QJsonValue& value) {
  return value.isDouble() && value.toDouble() == std::trunc(value.toDouble());
}

struct Fixture {
  QTemporaryDir root;
  QString state = root.path() + QStringLiteral("/state");
  QString folder = state + QStringLiteral("/sessions");
  QStringList sentinels;

  Fixture() {
    QDir().mkpath(folder);
    // Files a record may name: none of them is ours to delete.
    sentinels = {root.path() + QStringLiteral("/outside.sock"), state + QStringLiteral("/inject-file.sock"),
                 state + QStringLiteral("/notes.json"), folder + QStringLiteral("/../inject-up.sock")};
    for (const QString& path : sentinels) {
      QFile f(path);
      check(f.open(QIODevice::WriteOnly));
      f.write("keep");
    }
  }
};

Fixture& fixture() {
  fuzzing::ensureQtApp();
  static Fixture made;
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = fixture();
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // "STATE" stands for the state folder and "@pid" for this process, so records can name both.
  bytes.replace("STATE", QFile::encodeName(f.state));
  bytes.replace("@pid", QByteArray::number(::getpid()));
  QFile record(f.folder + QStringLiteral("/record.json"));
  check(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
  record.write(bytes);
  record.close();

  const QList<ChannelSession> live = ChannelRegistry::live(f.folder, f.state);
  check(live.size() <= 1);
  if (const auto decoded = ChannelRegistry::decode(bytes)) {
    if (!hasDuplicateKeys(bytes)) {
      const QJsonObject o = QJsonDocument::fromJson(bytes).object();
      check(o.value(QLatin1String("instance")).isString() &&
            decoded->instance == o.value(QLatin1String("instance")).toString());
      check(isInteger(o.value(QLatin1String("port"))) && isInteger(o.value(QLatin1String("pid"))));
    }
    // A kept record is never answered in place of the bytes just written.
    if (!live.isEmpty()) check(live.first().instance == decoded->instance && live.first().port == decoded->port);
  } else {
    check(live.isEmpty());
    check(QFile::exists(record.fileName()));  // a record it cannot read stays
  }
  for (const QString& path : f.sentinels) check(QFile::exists(path));
  return 0;
}
