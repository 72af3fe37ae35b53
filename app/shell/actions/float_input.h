// Typing into the session shown in the session float: a text waits in the agent's input line (no
// carriage return) for the user to send or edit, after the float has taken the keyboard; a screen
// region is captured (keeping only the cockpit window and the float's panel of our windows in the
// picture), its text read and typed the same way, or, when it holds no text, the float only takes
// the keyboard. "Channel Unavailable" when typing fails, "Screen Capture Failed" when the capture
// gives no image; a float whose card has no target takes nothing, silently.
//
// Main thread only. Captures and text recognition answer later; nothing happens once this object
// is gone.
#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "bridge/agent_target.h"

class FloatInput : public QObject {
  Q_OBJECT
 public:
  using ImageHandler = std::function<void(std::optional<QImage>)>;
  struct Seams {
    std::function<std::optional<QUuid>()> floatedCard;
    std::function<std::optional<AgentTarget>(const QUuid& card)> target;
    std::function<void()> focusFloat;
    // The window ids of ours a capture keeps: the visible cockpit window, the float's panel.
    std::function<QSet<quint64>()> keptWindows;
    std::function<void(const QRectF&, const QSet<quint64>&, ImageHandler)> capture;  // CaptureService
    std::function<void(const QImage&, std::function<void(QString)>, QObject*)> recognize;
    // ChannelClient::injectKeys unless replaced.
    std::function<bool(const QString& text, const AgentTarget& target, bool confirm, bool enter)> inject;
  };

  explicit FloatInput(Seams seams, QObject* parent = nullptr);

  bool floats() const;
  void type(const QString& text);
  // The kept windows are taken now, when the rectangle is known.
  void readRegion(const QRectF& rect);
  void focus();

 private:
  void typeRecognized(const QString& text);
  Seams seams_;
};
