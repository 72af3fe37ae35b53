// The shared cache of per-folder MCP snapshots that supervised cards need before they start: the
// agent's "mcp list" output in the folder and the account's connector ids. One snapshot run per
// folder at a time; every caller that arrives meanwhile gets the same snapshot.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class TendrelMcpEnvironment : public QObject {
  Q_OBJECT
 public:
  struct Snapshot {
    QString listOutput;
    QMap<QString, QString> connectorIds;
    bool listFailed = false;  // not run, or a non-zero status with nothing on standard output
    QDateTime loadedAt;
    bool operator==(const Snapshot&) const = default;
  };
  static constexpr qint64 freshForSeconds = 600;
  static constexpr std::chrono::milliseconds listTimeout{8000};

  static TendrelMcpEnvironment& shared();
  explicit TendrelMcpEnvironment(QObject* parent = nullptr);

  // The cached snapshot of a folder, whatever its age; fresh(): only when younger than 600 s.
  std::optional<Snapshot> cached(const QString& cwd) const;
  std::optional<Snapshot> fresh(const QString& cwd) const;
  void store(const QString& cwd, const Snapshot& snapshot);
  void clear() { cache_.clear(); }

  // The fresh cached snapshot unless forced; otherwise joins the run under way for the folder
  // (forced or not) or starts one, stores its snapshot and hands it to `done` on the main thread.
  void snapshot(const QString& cwd, const std::optional<QString>& claudePath, bool force,
                std::function<void(const Snapshot&)> done);
  bool isTaking(const QString& cwd) const { return waiting_.contains(cwd); }

  // Tests: the clock that stamps and ages snapshots.
  void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

 private:
  struct Run;
  void take(const QString& cwd, const std::optional<QString>& claudePath);
  void finish(const QString& cwd, Snapshot snapshot);

  QHash<QString, Snapshot> cache_;
  QHash<QString, QList<std::function<void(const Snapshot&)>>> waiting_;
  std::function<QDateTime()> now_;
};
