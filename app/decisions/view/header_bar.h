// The title row of every decision card: a dot in the kind's colour, the kind (or the disconnected
// banner), the camera mark, the session label, the queue count, the elapsed seconds (redrawn every
// second) and three icon buttons: show the agent, stop audio, close.
#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/theme.h"

class IconButton;

class HeaderBar : public QWidget {
  Q_OBJECT
 public:
  struct Content {
    QString kind;
    Theme::DynamicColor kindColor;
    QDateTime received;
    std::optional<QString> session;
    bool hookConnected = true;
    bool cameraRunning = false;
    qsizetype pendingCount = 1;
    bool operator==(const Content&) const = default;
  };

  explicit HeaderBar(QWidget* parent = nullptr);

  void setContent(const Content& content);
  const Content& content() const { return content_; }
  // The texts drawn now, in order (tests).
  QStringList shownTexts() const;

  std::function<void()> onShowCC;
  std::function<void()> onStopAudio;
  std::function<void()> onClose;

  QSize sizeHint() const override { return {600, 24}; }
  QSize minimumSizeHint() const override { return {100, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Layout;
  Layout layoutItems() const;

  Content content_;
  IconButton* showAgent_;
  IconButton* stopAudio_;
  IconButton* close_;
  QTimer tick_;
};
