// The usage store in its least form: the user's two provider switches ("usageClaudeEnabled",
// "usageCursorEnabled"), read at creation and written on change, and the app's one usage history,
// made with the store. Polling and readings come with the usage providers; until then `start` and
// `refreshNow` do nothing. Made once, by the composition root. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class UsageHistoryStore;

class UsageStore : public QObject {
  Q_OBJECT
 public:
  static inline const QString kClaudeEnabledKey = QStringLiteral("usageClaudeEnabled");
  static inline const QString kCursorEnabledKey = QStringLiteral("usageCursorEnabled");

  explicit UsageStore(QObject* parent = nullptr);
  ~UsageStore() override;

  // The history every reader of transcript usage shares (the dashboard, the session-query server).
  UsageHistoryStore* history() const { return history_.get(); }

  bool claudeEnabled() const { return claudeEnabled_; }
  bool cursorEnabled() const { return cursorEnabled_; }
  void setClaudeEnabled(bool value);
  void setCursorEnabled(bool value);
  // Either provider is on: the radial menu shows its usage footer.
  bool anyEnabled() const { return claudeEnabled_ || cursorEnabled_; }

  void start() {}
  void refreshNow() {}

 Q_SIGNALS:
  void enabledChanged();

 private:
  bool claudeEnabled_ = false;
  bool cursorEnabled_ = false;
  std::unique_ptr<UsageHistoryStore> history_;
};
