// Owner of the one phone pairing window: made at the first show (later calls reuse it and ignore
// their arguments), refreshed, centred on the work area of the screen its source names (the
// cockpit's; the primary screen when it names none) and raised at every show; closing only hides
// it. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class MobilePairingWindow;
class MobileServer;
class QScreen;

class MobilePairingWindowController : public QObject {
  Q_OBJECT
 public:
  // `screen` names the screen to centre on at each show; none, or a null answer, means the primary.
  explicit MobilePairingWindowController(std::function<QScreen*()> screen = {}, QObject* parent = nullptr);
  ~MobilePairingWindowController() override;

  void show(MobileServer* server, std::function<bool()> isEnabled, std::function<void(bool)> setEnabled,
            std::function<void(const QString& address)> openMonitor = {});
  MobilePairingWindow* window() const;

  // The top-left corner that centres `size` in `workArea`.
  static QPoint centredIn(const QRect& workArea, const QSize& size);

 private:
  std::function<QScreen*()> screen_;
  QPointer<MobilePairingWindow> window_;
};
