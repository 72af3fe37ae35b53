// The phone pairing window: the server's status badge, the switch that runs the phone server, the
// plain-HTTP warning, the pairing address as a QR code (dimmed while the server is off, "no
// network" without an address), the status line ("running on <ip>:8811" or the last error), and
// the actions: open the monitor (with the server off, "Switch On and Open Monitor": it switches the
// server on and opens the monitor once the server runs), copy the address (marked secret for clipboard managers), make a
// new token, close (as do Escape and Ctrl+W). The switch is bound to the composition root's setting through `isEnabled` /
// `setEnabled`. Each state it shows is logged ("mobile_pairing_state": status, no address)
// with where its controls sit on the screen, for scripts and support. Main thread only.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class MobileServer;
class QCheckBox;
class QLabel;
class QPushButton;

class MobilePairingWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kCodeSide = 200;
  static constexpr int kCopiedMs = 1500;

  MobilePairingWindow(MobileServer* server, std::function<bool()> isEnabled, std::function<void(bool)> setEnabled,
                      std::function<void(const QString& address)> openMonitor = {}, QWidget* parent = nullptr);

  QCheckBox* serverSwitch() const { return switch_; }
  QLabel* status() const { return status_; }
  QLabel* code() const { return code_; }
  QLabel* offCaption() const { return offCaption_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* openMonitorButton() const { return openMonitor_; }
  QPushButton* regenerateButton() const { return regenerate_; }
  // The text the status line shows now.
  QString statusText() const;
  // The address the code and the actions use; empty without a LAN address or a token.
  const QString& address() const { return address_; }
  // Reads the address again and redraws the code (each show, each switch, each new token).
  void refresh();

 private:
  void build();
  QWidget* makeHeader();
  QWidget* makeActions();
  QWidget* makeFooter();
  void showState();
  void drawCode();
  void openMonitor();
  void openIfRunning();
  void copyAddress();
  void regenerate();
  void logState() const;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

  QPointer<MobileServer> server_;
  std::function<bool()> isEnabled_;
  std::function<void(bool)> setEnabled_;
  std::function<void(const QString&)> openMonitorAt_;
  QString address_;
  QCheckBox* switch_ = nullptr;
  QLabel* dot_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* code_ = nullptr;
  QLabel* offCaption_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* diagnostic_ = nullptr;
  QWidget* actions_ = nullptr;
  QPushButton* openMonitor_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* regenerate_ = nullptr;
  QTimer copiedReset_;
  bool openWhenRunning_ = false;  // "Switch On and Open Monitor" waits for the server
};
