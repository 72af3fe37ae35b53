// The Teams sidebar's one inline rename field: a line edit over a team's name or a session row's
// name, which remembers what it renames. Return commits (the field closes first, then `committed`
// carries the target and the typed text); Escape cancels. Placing it over its line is the list's
// job, which knows the lines.
//
// Main thread only.
#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

class TeamsRenameField : public QLineEdit {
  Q_OBJECT
 public:
  struct Target {
    bool group = false;
    QString id;  // the team id or the session id
  };

  explicit TeamsRenameField(QWidget* parent);

  void start(const Target& target, const QString& name, int pointSize);
  // What Return does: closes the field, then says what was typed for its target.
  void commit();
  // Hides the field and forgets its target; does nothing to any name.
  void cancel();
  const std::optional<Target>& target() const { return target_; }

 Q_SIGNALS:
  void committed(const TeamsRenameField::Target& target, const QString& typed);
  // The field opened or closed: the line under it is drawn differently.
  void editingChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<Target> target_;
};
