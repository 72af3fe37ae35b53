// "Window Strip Title" over the strip of five-hour windows, fed with the range's closed windows
// and the vendor's session reading; the strip is built afresh whenever either changes. The
// dashboard shows the block only while the vendor provider is on. Main thread.
#pragma once

#include <QWidget>

class QVBoxLayout;
class UsageStore;
class UsageWindowStrip;

class UsageWindowStripBlock : public QWidget {
  Q_OBJECT
 public:
  UsageWindowStripBlock(UsageStore& usage, QWidget* parent = nullptr);

  UsageWindowStrip* strip() const { return strip_; }

 private:
  void rebuild();

  UsageStore& usage_;
  QVBoxLayout* stack_ = nullptr;
  UsageWindowStrip* strip_ = nullptr;
};
