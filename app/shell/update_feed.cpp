#include "shell/update_feed.h"

#include <QHostAddress>
#include <QStringList>
#include <QXmlStreamReader>

namespace UpdateFeed {

QList<UpdateItem> parse(const QByteArray& xml) {
  QList<UpdateItem> items;
  QXmlStreamReader reader(xml);
  std::optional<UpdateItem> current;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const auto name = reader.name();
      if (name == QLatin1String("item")) {
        current = UpdateItem{};
      } else if (current && name == QLatin1String("version")) {
        current->version = reader.readElementText().trimmed();
      } else if (current && name == QLatin1String("url")) {
        current->url = QUrl(reader.readElementText().trimmed(), QUrl::StrictMode);
      } else if (current && name == QLatin1String("signature")) {
        current->signature = QByteArray::fromBase64(reader.readElementText().trimmed().toLatin1());
      } else if (current && name == QLatin1String("notes")) {
        current->notes = reader.readElementText();
      }
    } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && current) {
      if (!current->version.isEmpty() && current->url.isValid() && !current->signature.isEmpty())
        items.append(*current);
      current.reset();
    }
  }
  return items;
}

int compareVersions(const QString& a, const QString& b) {
  const QStringList pa = a.split(QLatin1Char('.'));
  const QStringList pb = b.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const qlonglong x = i < pa.size() ? pa[i].toLongLong() : 0;
    const qlonglong y = i < pb.size() ? pb[i].toLongLong() : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<UpdateItem> newestAfter(const QList<UpdateItem>& items, const QString& current) {
  std::optional<UpdateItem> best;
  for (const UpdateItem& item : items) {
    if (compareVersions(item.version, current) <= 0) continue;
    if (!best || compareVersions(item.version, best->version) > 0) best = item;
  }
  return best;
}

bool isAllowedAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host() == QLatin1String("localhost")) return true;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

}  // namespace UpdateFeed
