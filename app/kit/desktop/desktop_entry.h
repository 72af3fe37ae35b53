// One installed application as an XDG desktop entry describes it, and the expansion of its Exec
// line into an argument list. The Exec line is split by the desktop-entry quoting rules first
// and its field codes are filled afterwards, so a file name is always exactly one argument and
// never passes through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct DesktopEntry {
  QString id;    // "org.example.Editor.desktop": the path below applications/, '/' as '-'
  QString path;  // the .desktop file
  QString name;  // localised Name
  QString icon;  // Icon: a theme name or an absolute path
  QString exec;
  QString tryExec;
  QString workingDirectory;  // Path=
  QStringList mimeTypes;
  bool hidden = false;
  bool noDisplay = false;

  // The largest desktop entry or mimeapps.list read; a larger file is skipped.
  static constexpr qint64 fileLimit = 1024 * 1024;

  // Reads the [Desktop Entry] group of a Type=Application entry; nothing for other types, for
  // unreadable files and for entries without Exec. `localeId` ("pt_BR") picks Name[...].
  static std::optional<DesktopEntry> read(const QString& path, const QString& id, const QString& localeId);

  // Exec split into arguments with %f %F %u %U %i %c %k %% filled for `files` (absolute paths);
  // deprecated codes are dropped. Nothing when the line's quoting is broken or it is empty.
  std::optional<QStringList> commandLine(const QStringList& files) const;

  // Splits an Exec value by the desktop-entry quoting rules (no field codes filled).
  static std::optional<QStringList> splitExec(const QString& exec);
};
