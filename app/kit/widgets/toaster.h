// The one queue of transient toasts: short messages shown one at a time, in request order, on a
// single floating panel at the top right of the overlay screen that never takes focus. Every
// message is masked by the secret redactor before it is queued. A toast with an action takes clicks:
// a click runs the action and dismisses the toast; any other toast lets clicks pass through.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QPropertyAnimation;
class QTimer;
class QWidget;

class Toaster : public QObject {
  Q_OBJECT
 public:
  enum class Style { info, success, error, danger };

  struct Item {
    QString message;  // localised by the caller, masked by `show`
    Style style = Style::info;
    std::optional<double> duration;  // seconds; none: `visibleFor`
    std::function<void()> onTap;     // present: the toast is clickable
  };

  static constexpr int width = 340;
  static constexpr int height = 62;
  static constexpr int margin = 16;
  static constexpr double visibleFor = 3.2;
  static constexpr int slideInMs = 280;
  static constexpr int slideOutMs = 250;

  // The process-wide instance, created on first use and never released. Main thread only.
  static Toaster& shared();
  explicit Toaster(QObject* parent = nullptr);
  ~Toaster() override;

  void show(const QString& message, Style style = Style::info, std::optional<double> duration = {},
            std::function<void()> onTap = {});
  void dismissCurrent();

  // Placement in a screen's available geometry (Qt coordinates).
  static QPoint shownOrigin(const QRect& visibleFrame);
  static QPoint hiddenOrigin(const QRect& visibleFrame);

  bool showing() const { return showing_; }
  qsizetype queuedCount() const { return queue_.size(); }
  const std::optional<Item>& current() const { return current_; }
  QWidget* panel() const;

 Q_SIGNALS:
  // A toast starts sliding in (message already masked).
  void presented(const QString& message);
  // A toast has slid out and its panel is ordered out.
  void dismissed(const QString& message);

 private:
  void presentNext();
  void slideOutAndNext();
  void tap();
  void ensurePanel();

  QPointer<QWidget> panel_;
  QList<Item> queue_;
  bool showing_ = false;
  std::optional<Item> current_;
  QTimer* dismissItem_ = nullptr;
  QPropertyAnimation* animation_ = nullptr;
};
