// All work groups and their index file ~/.ambrel/groups/index.json: creating, naming, colouring
// and deleting groups, membership that follows the sessions' folders (move, claim, adopt), the
// member rows, the group documents and each group's notes index. Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "groups/group_doc.h"
#include "groups/group_documents.h"
#include "groups/notes_index_cache.h"
#include "groups/work_group.h"
#include "kit/file_stamp.h"
#include "live/live_session.h"
#include "notes/scratchpad_index.h"

struct GroupMemberInfo {
  QString sessionId;
  QString name;
  QString cwd;
  bool isLive = false;
  std::optional<QDateTime> lastSeen;  // absent for running members
  bool operator==(const GroupMemberInfo&) const = default;
};

class WorkGroupStore : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;
  enum class Scope { singleProject, crossProject };

  // A running member's roster record is rewritten when older than this.
  static constexpr qint64 kRecordRefreshSeconds = 300;

  // Loads `root`/index.json (repairing duplicates and retired colours); an index that exists but
  // does not decode is moved aside and the user told once.
  explicit WorkGroupStore(QString root, Clock clock = {}, QObject* parent = nullptr);
  // From now on, an index that a tool or another instance rewrote is loaded at once, with
  // `groupsChanged` (the composition root's store does this).
  void followOtherWriters();
  static QString defaultRoot();

  const QList<WorkGroup>& groups() const { return groups_; }
  // Replaces the list in memory without saving (tests and tools that need given groups).
  void setGroups(const QList<WorkGroup>& groups);
  // Creates the root folder when missing (failure ignored).
  QString root() const;
  QString indexPath() const;

  std::optional<WorkGroup> group(const QString& forSessionId) const;
  std::optional<WorkGroup> groupWithId(const QString& id) const;

  // Team names are kept on one line (TextLines::oneLineName), so that a pasted line break never
  // splits a line of a group notice or of EVENTS.md. A name that is blank by that rule creates
  // nothing (the group returned has an empty id) and renames nothing (the old name stays).
  WorkGroup create(const QString& name, const QList<LiveSession>& sessions);
  void remove(const QString& id);  // deletes the group from the list; the folder stays on disk
  void rename(const QString& id, const QString& name);
  void setColor(const std::optional<QString>& hex, const QString& id);
  void setVaultIds(const QStringList& ids, const QString& id);

  // Membership.
  std::optional<QString> move(const QString& sessionId, const QString& cwd,
                              const std::optional<QString>& name, const std::optional<QString>& groupId);
  bool claim(const QString& sessionId, const QString& cwd, const QString& name, const QString& groupId,
             const QSet<QString>& liveIds);
  void adopt(const QList<LiveSession>& live);
  static QList<GroupMemberInfo> members(const WorkGroup& group, const QList<LiveSession>& live);
  // The same with the live sessions already indexed by id (the first entry of each), for callers
  // that list the members of many groups over one tick's sessions.
  static QList<GroupMemberInfo> members(const WorkGroup& group, const QHash<QString, const LiveSession*>& liveById);
  // Sessions for which this holds (a card opened for a group and not yet claimed) are left to
  // `claim` instead of being adopted by another group.
  void setAwaitingClaim(std::function<bool(const LiveSession&)> predicate) { awaitingClaim_ = std::move(predicate); }
  // The folder of a session that is not running but that a card holds to resume (a card asleep, or
  // waking); none for any other. Such a member is still the group's: it keeps its place and its
  // folder, so a newcomer there (its own fork, say) is neither adopted in its stead nor prunes it.
  using HeldFolder = std::function<std::optional<QString>(const QString& sessionId)>;
  void setHeldFolder(HeldFolder heldFolder) { heldFolder_ = std::move(heldFolder); }

  // Documents.
  static QString slug(const QString& name, const QSet<QString>& taken);
  static QString nextColor(const QSet<QString>& taken);
  bool isPristine(const WorkGroup& group) const { return documents_.isPristine(group.id); }
  Scope scope(const WorkGroup& group) const;
  bool write(GroupDoc doc, const WorkGroup& group, const QString& text, const QString& author) const {
    return documents_.write(doc, group.id, text, author);
  }
  QString read(GroupDoc doc, const WorkGroup& group) const { return documents_.read(doc, group.id); }
  bool recordEvent(const QString& text, const WorkGroup& group) const {
    return documents_.recordEvent(text, group.id);
  }
  const GroupDocuments& documents() const { return documents_; }

  // Notes indexes. Reads of a file unchanged since its last read are answered from memory.
  std::map<QString, ScratchpadIndex> allNotesIndexes() const;
  std::optional<ScratchpadIndex> readNotesIndex(const QString& groupId) const;
  // True when the file was written.
  bool writeNotesIndex(const ScratchpadIndex& index, const QString& groupId) const;

  // Start-up repairs; true when they changed the list.
  bool repairDuplicates();
  bool migrateRetiredColors();

 Q_SIGNALS:
  void groupsChanged();
  // After each write of the index (tools print it).
  void saved();

 private:
  void load();
  void save();
  // One change of the index, under its lock: a file another writer replaced since this store
  // last read or wrote it is loaded first, so `apply` works on the newest list and neither
  // writer's change is lost. Saves and notifies when `apply` says it changed the list.
  void change(const std::function<bool()>& apply);
  void detach(const QString& sessionId, const QString& cwd);
  WorkGroup* find(const QString& id);
  std::optional<QString> heldFolder(const QString& sessionId) const {
    return heldFolder_ ? heldFolder_(sessionId) : std::nullopt;
  }
  bool adoptInto(WorkGroup& group, const QList<LiveSession>& live, const QHash<QString, const LiveSession*>& byId,
                 QSet<QString>& claimed);
  bool refreshRecords(WorkGroup& group, const QHash<QString, const LiveSession*>& firstById);

  QString root_;
  Clock clock_;
  GroupDocuments documents_;
  QList<WorkGroup> groups_;
  std::function<bool(const LiveSession&)> awaitingClaim_;
  HeldFolder heldFolder_;
  mutable NotesIndexCache notesIndexes_;
  FileStamp stamp_;  // of the index as last read or written here
};

// A session's label: its name, else the last component of its folder.
QString sessionLabel(const LiveSession& session);
