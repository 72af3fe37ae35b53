// One sync badge: "↑n" ahead and "↓n" behind in a capsule, with an optional branch symbol in
// front and a label behind. Nothing is drawn when neither count is at least 1. The ahead count is
// in alarm when `alarmAhead` (unpushed commits), else textSecondary; behind is always
// textSecondary. The badge always takes its ideal size.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class NavigatorSyncBadge : public QWidget {
  Q_OBJECT
 public:
  struct Content {
    int ahead = 0;
    int behind = 0;
    std::optional<QString> label;
    bool branchIcon = false;
    bool alarmAhead = false;
    bool operator==(const Content&) const = default;
  };

  explicit NavigatorSyncBadge(Content content, QWidget* parent = nullptr);

  void setContent(const Content& content);
  const Content& content() const { return content_; }
  bool drawsSomething() const { return content_.ahead >= 1 || content_.behind >= 1; }
  // The count texts as drawn; none for a count below 1.
  std::optional<QString> aheadText() const;
  std::optional<QString> behindText() const;
  QColor aheadColor() const;
  // Measured once per content: the row asks for it several times on every rebuild.
  QSize sizeHint() const override { return sizeHint_; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize measured() const;

  Content content_;
  QSize sizeHint_;
};
