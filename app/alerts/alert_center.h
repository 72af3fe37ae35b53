// The alert feed: the lasting events of the last three days (a session finished, the usage window
// opened again, two sessions touched one file), kept in memory for the interface and in
// ~/.ambrel/alerts.jsonl, with the count of those not yet read.
//
// Main thread only. The file is read once, when the feed is made; a record appends one line
// without reading the file; marking read rewrites it whole, atomically; a load rewrites it only
// when it dropped events older than three days. Bad lines are skipped; the first rewrite after
// a load that skipped some copies the file aside (the corrupt-store rule) first. File errors are silent: an event that could not be written lives in memory only.
// Messages are masked for vault secrets before they are kept, since they reach the panels, the
// phone and the disk.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "alerts/alert_event.h"

class AlertCenter : public QObject {
  Q_OBJECT
 public:
  // Three days, in seconds: an event exactly this old at load is kept.
  static constexpr qint64 kRetentionSeconds = 259200;

  // The feed of the process, made (and loaded) on first use.
  static AlertCenter& shared();

  // Loads the file at once. `clock` gives the current time (none: the system clock).
  explicit AlertCenter(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

  // Replaces the file's location for every feed made afterwards (tests and tools); none restores
  // the normal one.
  static void setFileOverride(const std::optional<QString>& path);
  // ~/.ambrel/alerts.jsonl; under the test host alerts.jsonl in its scratch folder; the override
  // when one is set.
  static QString file();

  const QList<AlertEvent>& events() const { return events_; }
  int unreadCount() const;

  // Adds one event at the end and appends its line before returning.
  void record(AlertKind kind, const QString& message);
  // Stamps every unread event with one moment and rewrites the file; nothing unread, nothing
  // written.
  void markAllRead();
  // Empties the feed and deletes the file.
  void clearAll();

 Q_SIGNALS:
  void eventsChanged();

 private:
  void load();
  void rewrite();
  void setEvents(const QList<AlertEvent>& events);
  QDateTime now() const;

  std::function<QDateTime()> clock_;
  QString path_;
  bool holdsUnreadLines_ = false;  // the file on disk holds lines the load skipped
  QList<AlertEvent> events_;
};
