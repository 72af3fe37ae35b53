// The popup above the navigator's usage footer: the usage list in its navigator style, padded 12,
// at least 240 wide. Each opening asks the usage store for a fresh reading once.
//
// Main thread only. It does not replay the press that closes it, so a click on the footer that
// closes it does not open it again.
#pragma once

#include <QPointer>
#include <QWidget>

class UsageMenuList;
class UsageStore;

class NavigatorUsagePopover : public QWidget {
  Q_OBJECT
 public:
  explicit NavigatorUsagePopover(UsageStore& usage, QWidget* parent = nullptr);

  // Opens above `anchor`'s top edge, centred on it, and asks for a fresh reading.
  void openAbove(QWidget* anchor);
  UsageMenuList* list() const { return list_; }

  static constexpr int kMinWidth = 240;
  static constexpr int kPadding = 12;

 private:
  QPointer<UsageStore> usage_;
  UsageMenuList* list_ = nullptr;
};
