// What a navigator drag carries, and its text form on the drag's text/plain data:
// "navsess:<CARD ID>" (upper case), "navwt:<project id>|<path, links resolved>" and
// "navproj:<project id>". Any program can drop text here, so the parse is strict: a card id is
// exactly a 36-character UUID (either case, no braces), a worktree needs both parts and a path
// without NUL characters.
#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

class NavigatorDragPayload {
 public:
  struct Session {
    QUuid id;
    bool operator==(const Session&) const = default;
  };
  struct Worktree {
    QString projectId;
    QString path;
    bool operator==(const Worktree&) const = default;
  };
  struct Project {
    QString id;
    bool operator==(const Project&) const = default;
  };

  static NavigatorDragPayload session(const QUuid& id) { return NavigatorDragPayload(Session{id}); }
  static NavigatorDragPayload worktree(const QString& projectId, const QString& path) {
    return NavigatorDragPayload(Worktree{projectId, path});
  }
  static NavigatorDragPayload project(const QString& id) { return NavigatorDragPayload(Project{id}); }
  // The payload of a dragged text; none for any text that is not one of the three forms. The
  // worktree path is taken as written, links unresolved.
  static std::optional<NavigatorDragPayload> fromRaw(const QString& raw);

  // The text form; a worktree's path is written with its symbolic links resolved.
  QString raw() const;

  const Session* asSession() const { return std::get_if<Session>(&value_); }
  const Worktree* asWorktree() const { return std::get_if<Worktree>(&value_); }
  const Project* asProject() const { return std::get_if<Project>(&value_); }
  bool operator==(const NavigatorDragPayload&) const = default;

 private:
  using Value = std::variant<Session, Worktree, Project>;
  explicit NavigatorDragPayload(Value value) : value_(std::move(value)) {}
  Value value_;
};
