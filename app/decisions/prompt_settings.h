// The floating prompt's settings: whether it shows when a request is pending
// ("showPromptOverlay") and the display its panels are placed on ("overlayDisplayID", 0 for none
// chosen). Read once from QSettings when made; each setter writes its key and signals only on a
// real change. Releasing the open requests and re-laying the panels out are wired by the owner to
// the signals. Main thread.
#pragma once

#include <QObject>
#include <cstdint>

class PromptSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kShowPromptOverlay = QStringLiteral("showPromptOverlay");
  static inline const QString kOverlayDisplayID = QStringLiteral("overlayDisplayID");

  explicit PromptSettings(QObject* parent = nullptr);

  bool showPromptOverlay() const { return showPromptOverlay_; }
  void setShowPromptOverlay(bool value);
  // A stored number that is negative, past 32 bits or no number at all reads as 0.
  std::uint32_t overlayDisplayID() const { return overlayDisplayID_; }
  void setOverlayDisplayID(std::uint32_t value);

 Q_SIGNALS:
  void showPromptOverlayChanged(bool value);
  void overlayDisplayIDChanged(std::uint32_t value);

 private:
  bool showPromptOverlay_;
  std::uint32_t overlayDisplayID_;
};
