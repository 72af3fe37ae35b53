// The vault list's sync button: its symbol and tint follow the sync engine's status, and its
// tooltip adds the failed status's message. It waits disabled until the sync sheet exists.
#pragma once

#include <QPointer>
#include <QToolButton>

class VaultSyncEngine;

class VaultSyncButton : public QToolButton {
  Q_OBJECT

 public:
  explicit VaultSyncButton(QWidget* parent = nullptr);
  // Follows this engine from now on.
  void follow(VaultSyncEngine& engine);
  // The symbol drawn now (tests).
  const QString& symbol() const { return symbol_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  QPointer<VaultSyncEngine> engine_;
  QString symbol_ = QStringLiteral("icloud.slash");
  bool accent_ = false;
};
