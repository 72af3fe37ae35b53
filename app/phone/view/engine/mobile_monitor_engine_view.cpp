// The monitor's engine library: the phone page in a Qt WebEngine view. Built as a library of its
// own that the app opens only when the monitor is first shown (phone/view/mobile_monitor_web_engine.cpp),
// so it links Qt WebEngine and nothing of the app.
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <type_traits>

#include "phone/view/mobile_monitor_content.h"
#include "phone/view/mobile_monitor_engine_entry.h"
#include "phone/view/mobile_monitor_web_engine.h"

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// Opens no window and keeps the page on its own origin.
class MonitorPage : public QWebEnginePage {
 public:
  MonitorPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> openElsewhere, QObject* parent)
      : QWebEnginePage(profile, parent), openElsewhere_(std::move(openElsewhere)) {}

  void setOrigin(const QUrl& url) { origin_ = url; }

 protected:
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (!isMainFrame || sameOrigin(url, origin_)) return true;
    // Only web addresses leave for the browser; any other scheme goes nowhere.
    if (openElsewhere_ && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
      openElsewhere_(url);
    return false;
  }

 private:
  std::function<void(const QUrl&)> openElsewhere_;
  QUrl origin_;
};

class EngineContent : public MobileMonitorContent {
 public:
  explicit EngineContent(std::function<void(const QUrl&)> openElsewhere) : view_(new QWebEngineView) {
    // A profile without a storage name is off the record: cookies, local storage and cache stay in memory.
    // The page owns it: the profile must outlive the page that uses it.
    auto* profile = new QWebEngineProfile;
    profile->setHttpUserAgent(QString::fromLatin1(MobileMonitorWebEngine::kUserAgent));
    page_ = new MonitorPage(profile, std::move(openElsewhere), view_);
    profile->setParent(page_);
    page_->setBackgroundColor(QColor(24, 37, 39));
    view_->setPage(page_);
    // A page can be frozen only while it is not visible: a freeze asked for while the view still
    // shows waits for it to go.
    QObject::connect(page_, &QWebEnginePage::visibleChanged, view_, [this](bool visible) {
      if (!visible && frozen_) page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    });
  }

  QWidget* widget() override { return view_; }

  void load(const QUrl& url) override {
    if (url == loaded_) return;
    loaded_ = url;
    page_->setOrigin(url);
    page_->load(url);
  }

  void setFrozen(bool frozen) override {
    frozen_ = frozen;
    if (!frozen)
      page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    else if (!page_->isVisible())
      page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
  }

 private:
  QWebEngineView* view_;
  MonitorPage* page_ = nullptr;
  QUrl loaded_;
  bool frozen_ = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT MobileMonitorContent* ambrel_make_monitor_content(std::function<void(const QUrl&)> openElsewhere) {
  return new EngineContent(std::move(openElsewhere));
}
static_assert(std::is_same_v<decltype(&ambrel_make_monitor_content), MobileMonitorEngineEntry::Make>);
