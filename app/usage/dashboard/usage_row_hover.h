// Which project row the pointer holds open, and its delayed collapse. Entering a row expands it at
// once; leaving one starts a 120 ms collapse that clears the expansion only if that row is still
// the expanded one; every enter or leave first cancels the pending collapse. So moving from one
// row to the next hands the expansion over with no moment in which none is expanded, and
// leaving the block closes the open row 120 ms later. The collapse runs on a `CollapseTimer`
// (a single-shot QTimer unless a test hands in its own). Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class UsageRowHover : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kCollapseDelay{120};

  class CollapseTimer {
   public:
    virtual ~CollapseTimer() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
  };

  explicit UsageRowHover(std::unique_ptr<CollapseTimer> timer = nullptr, QObject* parent = nullptr);
  ~UsageRowHover() override;

  const std::optional<QString>& expanded() const { return expanded_; }
  void hovering(bool inside, const QString& label);

 Q_SIGNALS:
  void expandedChanged();

 private:
  void setExpanded(std::optional<QString> label);

  std::unique_ptr<CollapseTimer> timer_;
  std::optional<QString> expanded_;
};
