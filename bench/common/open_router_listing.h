// A generated OpenRouter models listing shaped like the real one (about 4 kB a model: long
// descriptions, a quarter without tool support, a ":batch" id in fifty, some negative prices),
// for the benchmarks that decode or show it.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace BenchOpenRouter {

inline QJsonObject listingItem(int i) {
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

inline QByteArray listing(int count) {
  QJsonArray data;
  for (int i = 0; i < count; ++i) data.append(listingItem(i));
  return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

}  // namespace BenchOpenRouter
