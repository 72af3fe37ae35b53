// Times what the OpenRouter catalogue does on the main thread when a listing arrives: decode the
// whole answer, keep the tool models, convert their prices and sort them, for a generated listing
// of 500 models (about 2 MB, shaped like the real one), against QJsonDocument::fromJson of the
// same bytes in the same run. Target: median under 16 ms and within 3x of the bare parse.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "gateways/open_router_catalog.h"

namespace {

QJsonObject listingItem(int i) {
  const QString vendor = QStringLiteral("vendor%1").arg(i % 37);
  const QString id = vendor + QStringLiteral("/model-%1").arg(i) + (i % 50 == 0 ? QStringLiteral(":batch") : QString());
  QJsonArray parameters{QStringLiteral("max_tokens"), QStringLiteral("temperature"), QStringLiteral("top_p"),
                        QStringLiteral("stop"), QStringLiteral("seed")};
  if (i % 4 != 0) parameters.append(QStringLiteral("tools"));
  QString description;
  while (description.size() < 3300)
    description += QStringLiteral("A model tuned for long contexts, agentic coding and tool use, %1. ").arg(i);
  return {{QStringLiteral("id"), id},
          {QStringLiteral("canonical_slug"), id + QStringLiteral("-20250101")},
          {QStringLiteral("name"), QStringLiteral("Vendor %1: Model %2 Instruct").arg(i % 37).arg(1000 - i)},
          {QStringLiteral("created"), 1750000000 + i},
          {QStringLiteral("description"), description},
          {QStringLiteral("context_length"), 131072 + i},
          {QStringLiteral("architecture"),
           QJsonObject{{QStringLiteral("modality"), QStringLiteral("text->text")},
                       {QStringLiteral("input_modalities"), QJsonArray{QStringLiteral("text")}},
                       {QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("text")}},
                       {QStringLiteral("tokenizer"), QStringLiteral("Other")},
                       {QStringLiteral("instruct_type"), QJsonValue::Null}}},
          {QStringLiteral("pricing"),
           QJsonObject{{QStringLiteral("prompt"), i % 9 == 0 ? QStringLiteral("-1") : QStringLiteral("0.00000%1").arg(i % 7 + 1)},
                       {QStringLiteral("completion"), QStringLiteral("0.0000%1").arg(i % 5 + 1)},
                       {QStringLiteral("request"), QStringLiteral("0")},
                       {QStringLiteral("image"), QStringLiteral("0")},
                       {QStringLiteral("input_cache_read"), QStringLiteral("0.0000001")}}},
          {QStringLiteral("top_provider"),
           QJsonObject{{QStringLiteral("context_length"), 131072}, {QStringLiteral("max_completion_tokens"), 8192},
                       {QStringLiteral("is_moderated"), false}}},
          {QStringLiteral("per_request_limits"), QJsonValue::Null},
          {QStringLiteral("supported_parameters"), parameters}};
}

QByteArray listing(int count) {
  QJsonArray data;
  for (int i = 0; i < count; ++i) data.append(listingItem(i));
  return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

double medianMs(int runs, const std::function<void()>& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray bytes = listing(500);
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
