// The one queue of transient toasts: short messages shown one at a time, in request order, each
// for its own time counted from its slide-in and then slid out before the next one comes. Every
// message passes through the message filter (shell/app_hooks.cpp installs the secret redactor) before it is
// queued. The toast panel (kit/widgets/toast_panel.h) puts the toasts on screen; a toast with an
// action takes clicks there. Without a panel the queue keeps the same pace on its own. Main thread
// only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QScreen;
class QTimer;

class Toaster : public QObject {
  Q_OBJECT
 public:
  enum class Style { info, success, error, danger };

  // A toast's identity, unique in the run; 0 is no toast.
  using Id = quint64;

  struct Item {
    Id id = 0;
    QString message;  // localised by the caller, filtered by `show`
    Style style = Style::info;
    std::optional<double> duration;  // seconds; none: `visibleFor`
    std::function<void()> onTap;     // present: the toast is clickable
  };

  // What puts the toasts on screen: the toast panel.
  class Presenter {
   public:
    virtual ~Presenter() = default;
    // Starts the slide-in of `item`, the current toast, on `screen`.
    virtual void slideIn(const Item& item, QScreen* screen) = 0;
    // Slides the shown toast out on `screen`, takes it off the screen and then calls `done`. A
    // call during a slide-out starts it again from where the toast is.
    virtual void slideOut(QScreen* screen, std::function<void()> done) = 0;
  };

  static constexpr double visibleFor = 3.2;
  static constexpr int slideOutMs = 250;

  // The process-wide instance, created on first use and never released. Main thread only.
  static Toaster& shared();
  explicit Toaster(QObject* parent = nullptr);
  ~Toaster() override;

  // Every message passes through it before it is queued (unchanged until one is set).
  void setMessageFilter(std::function<QString(const QString&)> filter);
  // The panel, not owned; null takes it off. A toast shown before a change of panel ends at the
  // queue's own pace.
  void setPresenter(Presenter* presenter);
  Presenter* presenter() const { return presenter_; }

  // Queues a toast; its id takes it down later with `dismiss`.
  Id show(const QString& message, Style style = Style::info, std::optional<double> duration = {},
          std::function<void()> onTap = {});
  void dismissCurrent();
  // Takes down that toast alone: removed from the queue, or slid out when it is the one shown.
  void dismiss(Id id);
  // A click on the shown toast: runs its action, once, and dismisses it; nothing without an action.
  void tapCurrent();

  bool showing() const { return showing_; }
  qsizetype queuedCount() const { return queue_.size(); }
  const std::optional<Item>& current() const { return current_; }

 Q_SIGNALS:
  // A toast starts sliding in (message already filtered).
  void presented(const QString& message);
  // A toast has slid out and is off the screen.
  void dismissed(const QString& message);

 private:
  void presentNext();
  void slideOutAndNext();

  std::function<QString(const QString&)> filter_;
  Presenter* presenter_ = nullptr;
  Presenter* shownBy_ = nullptr;  // the panel showing the current toast, if any
  QList<Item> queue_;
  bool showing_ = false;
  bool slidingOut_ = false;
  std::optional<Item> current_;
  QTimer* dismissItem_ = nullptr;
  // The slide-out's time when no panel shows the toast; a later slide-out supersedes an earlier one.
  QTimer* paceSlideOut_ = nullptr;
  std::function<void()> afterSlideOut_;
  quint64 slideOuts_ = 0;
  Id lastId_ = 0;
};
