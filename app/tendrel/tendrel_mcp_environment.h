// The shared cache of per-folder MCP snapshots (the agent's MCP server listing in a folder and
// the account's connector ids) that supervised cards need before they start. This first form
// takes no listing yet: a new snapshot is an empty, failed listing stamped with its time, handed
// back on the next turn of the event loop; the supervisor fills in the listing.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class TendrelMcpEnvironment : public QObject {
  Q_OBJECT
 public:
  struct Snapshot {
    QString listOutput;
    QMap<QString, QString> connectorIds;
    bool listFailed = false;
    QDateTime loadedAt;
  };
  static constexpr qint64 freshForSeconds = 600;

  static TendrelMcpEnvironment& shared();
  explicit TendrelMcpEnvironment(QObject* parent = nullptr) : QObject(parent) {}

  // The cached snapshot of a folder, whatever its age.
  std::optional<Snapshot> cached(const QString& cwd) const;
  void store(const QString& cwd, const Snapshot& snapshot);
  void clear() { cache_.clear(); }

  // The cached snapshot when younger than 600 s and not forced; otherwise joins the snapshot
  // being taken for the folder or takes a new one, stores it and hands it to `done`.
  void snapshot(const QString& cwd, const std::optional<QString>& claudePath, bool force,
                std::function<void(const Snapshot&)> done);

 private:
  void take(const QString& cwd, const std::optional<QString>& claudePath);

  QHash<QString, Snapshot> cache_;
  QHash<QString, QList<std::function<void(const Snapshot&)>>> waiting_;
};
