// The paste importer: a small window-modal sheet that reads a pasted block of environment
// assignments, shows live how many keys the host takes and how many it ignores, names the keys
// that belong to another provider, and hands the recognised pairs to `onImport` once before it
// closes. It writes nothing itself. Opened with open(). Main thread.
#pragma once

#include <QDialog>
#include <QMap>
#include <QSet>
#include <functional>

#include "vault/env_paste_analysis.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class EnvPasteImporter : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;

  EnvPasteImporter(QSet<QString> aceitas, QSet<QString> deOutroProvedor,
                   std::function<void(const QMap<QString, QString>&)> onImport, QWidget* parent = nullptr);

  EnvPasteAnalysis analise() const;
  // Replaces the text with the clipboard's plain text, when it has some.
  void colar();
  void importar();

  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* pasteButton() const { return paste_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* foundLabel() const { return found_; }
  QLabel* otherProviderLabel() const { return other_; }
  QLabel* warningLabel() const { return aviso_; }

 private:
  void refresh();

  QSet<QString> aceitas_;
  QSet<QString> deOutroProvedor_;
  std::function<void(const QMap<QString, QString>&)> onImport_;
  QPlainTextEdit* editor_ = nullptr;
  QPushButton* paste_ = nullptr;
  QLabel* found_ = nullptr;
  QLabel* other_ = nullptr;
  QLabel* aviso_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* import_ = nullptr;
};
