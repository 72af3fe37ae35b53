// Owner of the one phone pairing window: made at the first show (later calls reuse it and ignore
// their arguments), refreshed, centred on the primary screen's work area and raised at every show;
// closing only hides it. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class MobilePairingWindow;
class MobileServer;

class MobilePairingWindowController : public QObject {
  Q_OBJECT
 public:
  explicit MobilePairingWindowController(QObject* parent = nullptr);
  ~MobilePairingWindowController() override;

  void show(MobileServer* server, std::function<bool()> isEnabled, std::function<void(bool)> setEnabled,
            std::function<void(const QString& address)> openMonitor = {});
  MobilePairingWindow* window() const;

  // The top-left corner that centres `size` in `workArea`.
  static QPoint centredIn(const QRect& workArea, const QSize& size);

 private:
  QPointer<MobilePairingWindow> window_;
};
