// The risky-command policy: a user-editable list of regular expressions (recursive removes,
// forced pushes, sudo, a download piped into a shell, secrets, raw disks). While enabled, an allow
// given on the decision prompt, by decision digits or by a held gesture to a request whose
// summary matches is refused. Kept in QSettings ("policy.enabled", "policy.patterns"); lives on
// the main thread.
#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

class Policy : public QObject {
  Q_OBJECT
 public:
  // Reads both settings once; missing or unreadable values give the defaults.
  explicit Policy(QObject* parent = nullptr);

  bool enabled() const { return enabled_; }
  const QStringList& patterns() const { return patterns_; }
  // Saved at every assignment; observers hear of real changes only.
  void setEnabled(bool enabled);
  void setPatterns(const QStringList& patterns);

  // The first pattern, as stored, that matches anywhere in the command (case-insensitive);
  // nothing when disabled, the command is empty, or none matches. Broken patterns are skipped.
  std::optional<QString> blockedPattern(const QString& command) const;
  // The same check with both values read from the settings at each call.
  static std::optional<QString> blockedPatternFromDefaults(const QString& command);

  // Appends the text trimmed of spaces and tabs, unless empty or already listed.
  void addPattern(const QString& pattern);
  // Removes every entry equal to the text.
  void remove(const QString& pattern);

  static const QStringList& defaultPatterns();
  // A pattern compiled as matching compiles it: case-insensitive, with Unicode properties (so
  // that \w, \b and \s see letters beyond ASCII). Invalid when the text is no expression.
  static QRegularExpression compile(const QString& pattern);

 Q_SIGNALS:
  void enabledChanged(bool enabled);
  void patternsChanged(const QStringList& patterns);

 private:
  bool enabled_ = true;
  QStringList patterns_;
};
