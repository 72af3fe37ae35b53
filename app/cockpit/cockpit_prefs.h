// The persisted state of the cockpit in ~/.ambrel/cockpit.json: the cards to rebuild, the grid's
// layout and density, the vaults and note last used per folder, and the fleet panel's settings.
// Read once, leniently, when the object is made; written whole and atomically by persist(). A file
// that cannot be decoded is copied aside and the user is told once; the next write then replaces
// it with a fresh file, or writes nothing in this run when the copy could not be made.
// Main thread only.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

#include "cockpit/cockpit_layout.h"
#include "kit/placement/monitor_orientation.h"

class CockpitPrefs : public QObject {
  Q_OBJECT
 public:
  // What a card runs: the agent or a login shell (the folder memories keep them apart).
  enum class Program { agent, shell };

  struct Slot {
    QString cwd;
    QString name;
    std::optional<QString> resume;
    std::optional<QStringList> vaultIds;
    std::optional<QString> modelChoice;
    std::optional<QString> modelChoiceBaseURL;
    std::optional<QString> program;  // "shell" for a login shell; anything else is an agent card
    std::optional<QJsonObject> ambrel;
    std::optional<QString> noteId;
    std::optional<QString> localId;
    std::optional<QString> parentLocalId;
    // A fork of `resume` that has not yet been paired with its own session: written only as true.
    std::optional<bool> forkFromResume;
    // The session a fork branches from while it has no transcript of its own. A value that is not
    // a text is left out, the card kept.
    std::optional<QString> forkParent;
    // Where in `forkParent`'s conversation the fork was made, kept with it; left out as it is.
    std::optional<QString> forkPoint;
    // When the card was first started, in milliseconds since 1970 (UTC), so that a restored card
    // counts its time from then. A value that is not a number above 0 is left out, the card kept.
    std::optional<qint64> startedAt;

    bool isShell() const { return program == QStringLiteral("shell"); }
    QJsonObject toJson() const;
    // Nothing when `cwd` or `name` is not a text or an optional key has another type.
    static std::optional<Slot> fromJson(const QJsonValue& value);
    bool operator==(const Slot&) const = default;
  };

  explicit CockpitPrefs(QObject* parent = nullptr);

  // Where the file lives: the override when set; under a test host a scratch file; else
  // ~/.ambrel/cockpit.json (the folder is created).
  static QString file();
  static std::optional<QString> fileOverride();
  static void setFileOverride(const std::optional<QString>& path);
  // "<folder>" for an agent card, "<folder>\u0001shell" for a shell card.
  static QString folderKey(const QString& folder, Program program);
  // The toast text for a cockpit file that was copied aside as `asidePath`.
  static QString unreadableText(const QString& asidePath);

  const QList<Slot>& slots() const { return slots_; }
  // The saved cards' working folders, in card order (what the first workspace is built from).
  QStringList slotFolders() const {
    QStringList folders;
    for (const Slot& slot : slots_) folders.append(slot.cwd);
    return folders;
  }
  CockpitLayout layout() const { return layout_; }
  CockpitDensity density() const { return density_; }
  bool fleetMonitorVisible() const { return fleetMonitorVisible_; }
  MonitorOrientation fleetMonitorOrientation() const { return fleetMonitorOrientation_; }
  std::optional<QRectF> fleetMonitorFrame() const { return fleetMonitorFrame_; }
  std::optional<QRectF> fleetMonitorScreen() const { return fleetMonitorScreen_; }
  bool fleetMonitorRace() const { return fleetMonitorRace_; }
  bool fleetMonitorPinned() const { return fleetMonitorPinned_; }
  const QHash<QString, QStringList>& vaultMemory() const { return vaultMemory_; }
  const QHash<QString, QString>& noteMemory() const { return noteMemory_; }
  bool loadFailed() const { return loadFailed_; }

  // Setters notify only on a change and never write the file.
  void setSlots(const QList<Slot>& slots);
  void setLayout(CockpitLayout layout);
  void setDensity(CockpitDensity density);
  void setFleetMonitorVisible(bool visible);
  void setFleetMonitorOrientation(MonitorOrientation orientation);
  void setFleetMonitorFrame(const std::optional<QRectF>& frame);
  void setFleetMonitorScreen(const std::optional<QRectF>& screen);
  void setFleetMonitorRace(bool race);
  void setFleetMonitorPinned(bool pinned);

  // Stores the three values, then persist().
  void save(const QList<Slot>& slots, CockpitLayout layout, CockpitDensity density);
  // Writes the whole file from the current values; after a failed load only once the damaged file
  // was copied aside.
  void persist();

  void rememberVaults(const QStringList& ids, const QString& folder, Program program);
  QStringList vaults(const QString& folder, Program program) const;
  void rememberNote(const std::optional<QString>& noteId, const QString& folder, Program program);
  std::optional<QString> note(const QString& folder, Program program) const;

  // The object persist() writes.
  QJsonObject toJson() const;

 Q_SIGNALS:
  void slotsChanged();
  void layoutChanged();
  void densityChanged();
  void fleetMonitorVisibleChanged();
  void fleetMonitorOrientationChanged();
  void fleetMonitorFrameChanged();
  void fleetMonitorScreenChanged();
  void fleetMonitorRaceChanged();
  void fleetMonitorPinnedChanged();
  void vaultMemoryChanged();
  void noteMemoryChanged();
  void loadFailedChanged();

 private:
  void load();
  void apply(const QJsonObject& object);
  void quarantine(const QString& path, qsizetype bytes, bool regularFile);

  QList<Slot> slots_;
  CockpitLayout layout_ = CockpitLayout::two;
  CockpitDensity density_ = CockpitDensity::four;
  bool fleetMonitorVisible_ = false;
  MonitorOrientation fleetMonitorOrientation_ = MonitorOrientation::vertical;
  std::optional<QRectF> fleetMonitorFrame_;
  std::optional<QRectF> fleetMonitorScreen_;
  bool fleetMonitorRace_ = false;
  bool fleetMonitorPinned_ = false;
  QHash<QString, QStringList> vaultMemory_;
  QHash<QString, QString> noteMemory_;
  bool loadFailed_ = false;
  bool damagedCopyKept_ = false;  // the unreadable file's copy aside exists
};
