// The phone pairing window: a switch that runs the phone server, its status ("running on
// <ip>:8811" or the last error), the plain-HTTP warning and a button that copies the pairing
// address (marked secret for clipboard managers). The switch is bound to the composition root's
// setting through `isEnabled` / `setEnabled`.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class MobileServer;
class QCheckBox;
class QLabel;
class QPushButton;

class MobilePairingWindow : public QWidget {
  Q_OBJECT
 public:
  MobilePairingWindow(MobileServer* server, std::function<bool()> isEnabled, std::function<void(bool)> setEnabled,
                      QWidget* parent = nullptr);

  QCheckBox* serverSwitch() const { return switch_; }
  QLabel* status() const { return status_; }
  QPushButton* copyButton() const { return copy_; }
  // The text the status line shows now.
  QString statusText() const;

 private:
  void refresh();
  void copyAddress();

  QPointer<MobileServer> server_;
  std::function<bool()> isEnabled_;
  std::function<void(bool)> setEnabled_;
  QCheckBox* switch_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* copy_ = nullptr;
};
