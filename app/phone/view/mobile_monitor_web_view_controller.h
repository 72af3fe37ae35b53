// Shows the phone monitor page on this computer: in the embedded monitor panel when the build has
// a web engine, else (its address already carrying "embed=1") in the default browser. An address
// that is not a plain http one on a host is refused and only logged.
// The panel is made at the first show: closing hides it (its page frozen), and a show within
// `releaseAfter` brings the same panel back, reloading only for a new address. A panel left closed
// that long is destroyed with its page, its web view and their profile, so that the engine's
// memory goes back; the next show makes a new one where the last one stood. Until the user moves
// it or resizes it with the grip, every show centres it in the usable area at its current size;
// its size and place live in memory only, so every launch starts centred at 820 x 480.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MobileMonitorContent;
class MobileMonitorPanel;
class QUrl;
class QWidget;

class MobileMonitorWebViewController : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    // The page's view; none: the build has no web engine and the address goes to the browser.
    std::function<std::unique_ptr<MobileMonitorContent>()> makeContent;
    // The available geometry of the screen that holds `window` (of the primary screen while it
    // has none); none without screens.
    std::function<std::optional<QRectF>(const QWidget* window)> availableGeometry;
    std::function<void(const QUrl&)> openInBrowser;
    // How long a closed panel keeps its page before it is destroyed.
    std::chrono::milliseconds releaseAfter = kReleaseAfter;
  };
  static constexpr std::chrono::milliseconds kReleaseAfter{30'000};
  static Parts defaultParts();

  explicit MobileMonitorWebViewController(Parts parts = defaultParts(), QObject* parent = nullptr);
  ~MobileMonitorWebViewController() override;

  void show(const QString& address);
  // How many addresses went to the browser (for the running app's diagnostics).
  int opened() const { return opened_; }
  MobileMonitorPanel* panel() const;
  QSizeF panelSize() const { return size_; }
  bool placedByUser() const { return placedByUser_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makePanel();
  void releasePanel();
  void applyFrame(const QRectF& frame);
  QRectF usableArea() const;
  void beginResize(const QPointF& pointer);
  void dragResize(const QPointF& pointer);
  void endResize();
  void resetSize();
  void panelMoved();

  struct ResizeAnchor {
    QPointF pointer;
    QRectF frame;
  };

  Parts parts_;
  std::unique_ptr<MobileMonitorContent> content_;
  MobileMonitorPanel* panel_ = nullptr;  // owned; made at the first show, kept until the end
  QSizeF size_;
  bool placedByUser_ = false;
  bool resizing_ = false;
  std::optional<ResizeAnchor> anchor_;
  // Where this controller last put the panel: X11 tells of our own moves late and sometimes twice,
  // so only a move that lands elsewhere is the user's.
  QRect lastSetFrame_;
  QTimer release_;
  int opened_ = 0;
};
