// The two model files a hand detector runs (a palm detector and a 21-point landmark model), where
// the build installs them (share/ambrel/hand-models beside the folder of the executables), and the
// SHA-256 each must have: the files are outside input and are checked before they are read.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct HandModelFile {
  QString path;
  QByteArray sha256;  // hex

  // The file's bytes when it exists and has the expected digest; `error` says why not.
  std::optional<QByteArray> read(QString* error = nullptr) const;
};

struct HandModelFiles {
  HandModelFile palm;
  HandModelFile landmark;

  // The full pair, or the lite pair (smaller and faster, a little less precise).
  static HandModelFiles in(const QString& folder, bool lite);
  // share/ambrel/hand-models beside the folder holding the running executable.
  static QString installedFolder();
  bool present() const;
};
