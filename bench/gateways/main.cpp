// Times what the OpenRouter catalogue does on the main thread when a listing arrives: decode the
// whole answer, keep the tool models, convert their prices and sort them, for a generated listing
// of 500 models (about 2 MB, shaped like the real one), against QJsonDocument::fromJson of the
// same bytes in the same run. Target: median under 16 ms and within 3x of the bare parse.
#include "../common/median_ms.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../common/open_router_listing.h"
#include "gateways/open_router_catalog.h"

using benchcommon::medianMs;

namespace {

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray bytes = BenchOpenRouter::listing(500);
  qsizetype kept = 0;
  const double decode = medianMs(41, [&] { kept = OpenRouterCatalog::decode(bytes).value_or(QList<OpenRouterModel>()).size(); });
  qsizetype parsedItems = 0;
  const double parse = medianMs(41, [&] { parsedItems = QJsonDocument::fromJson(bytes).object().value("data").toArray().size(); });
  std::printf("listing: %lld bytes, %lld items, %lld offered\n", static_cast<long long>(bytes.size()),
              static_cast<long long>(parsedItems), static_cast<long long>(kept));
  std::printf("decode+filter+sort median: %.2f ms (target < 16 ms)\n", decode);
  std::printf("QJsonDocument::fromJson median: %.2f ms\n", parse);
  std::printf("ratio: %.2fx (target <= 3x)\n", decode / parse);
  return decode < 16.0 && decode <= 3.0 * parse ? 0 : 1;
}
