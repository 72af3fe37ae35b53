// The tray icon and its menu. Where no tray host exists, the same menu is reachable from a small
// window, so the app never runs with no way to reach it.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include <QMenu>
class QSystemTrayIcon;
#include <QWidget>

class StatusItem : public QObject {
  Q_OBJECT
 public:
  explicit StatusItem(QObject* parent = nullptr);
  ~StatusItem() override;

  QMenu* menu() const { return menu_.get(); }
  bool usesTray() const { return tray_ != nullptr; }
  // The fallback window shown when there is no tray host (null otherwise).
  QWidget* fallbackWindow() const { return fallback_; }

 Q_SIGNALS:
  void quitRequested();

 private:
  void buildMenu();
  void showFallbackWindow();

  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon* tray_ = nullptr;
  QPointer<QWidget> fallback_;
};
