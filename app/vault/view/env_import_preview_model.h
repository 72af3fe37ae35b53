// The dotenv import preview as a list model: one row per ready line, then one per refused line,
// rebuilt from the parsed text, the unticked records, the vault's keys and the replace switch.
// Rows are keyed by record index; no widget per line, so a long text stays cheap to re-show on
// every keystroke, and the parse a long text replaces is freed on a worker. Main thread.
#pragma once

#include <QAbstractListModel>
#include <QSet>

#include "vault/env_import_rows.h"

class EnvImportPreviewModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    readyRole = Qt::UserRole + 1,  // bool: a ready line (else refused)
    recordRole,                     // int
    numberRole,                     // int: the line number shown
    keyRole,                        // QString
    expansionRole,                  // bool
    conflictRole,                   // bool: the vault holds the key
    reasonRole,                     // QString: the localised reason of a refused line
    replaceRole,                    // bool: the replace switch, for the conflict colour
    altersLaunchRole,               // bool: the name changes how programs start
    sendsElsewhereRole,             // bool: the name sends the agent's requests elsewhere
  };

  explicit EnvImportPreviewModel(QObject* parent = nullptr);

  void setLines(QList<EnvDotenvParser::Line> lines);
  void setExistentes(QSet<QString> keys);
  void setSubstituir(bool on);
  // Ticks or unticks one record; the same records stay so across new texts.
  void setTicked(int record, bool ticked);

  const QList<EnvDotenvParser::Line>& lines() const { return lines_; }
  const EnvImportRows::Ticks& ticks() const { return ticks_; }
  const EnvImportRows::Preview& preview() const { return preview_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  // Returns the rows it replaced.
  EnvImportRows::Preview rebuild();

  QList<EnvDotenvParser::Line> lines_;
  EnvImportRows::Ticks ticks_;
  QSet<QString> existentes_;
  bool substituir_ = true;
  EnvImportRows::Preview preview_;
};
