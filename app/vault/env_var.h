// One variable of a vault. `key` and `value` are stored as given: nothing trims or checks them.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

struct EnvVar {
  QUuid id = QUuid::createUuid();
  QString key;
  QString value;
  bool isEnabled = true;  // takes part in resolution

  // All four fields; keys compare with canonically equivalent forms equal.
  bool operator==(const EnvVar& other) const;

  // Compact {"id","key","value","isEnabled"}, every member required; the id upper-case.
  QByteArray toJson() const;
  static std::optional<EnvVar> fromJson(const QJsonValue& value);
};

// An ordered list of (key, value) pairs, as templates build them and vaults store them.
using EnvPairList = QList<std::pair<QString, QString>>;
