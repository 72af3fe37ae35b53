// Owner of the one phone pairing window: made at the first show, raised at later ones.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class MobilePairingWindow;
class MobileServer;

class MobilePairingWindowController : public QObject {
  Q_OBJECT
 public:
  explicit MobilePairingWindowController(QObject* parent = nullptr);
  ~MobilePairingWindowController() override;

  void show(MobileServer* server, std::function<bool()> isEnabled, std::function<void(bool)> setEnabled);
  MobilePairingWindow* window() const;

 private:
  QPointer<MobilePairingWindow> window_;
};
