// One tab of the question tab strip: a check mark once answered (else the question's number),
// the label on one line, and a rounded background that takes the question colour when current.
#pragma once

#include <optional>

#include "decisions/view/tap_widget.h"

class TabChip : public TapWidget {
  Q_OBJECT
 public:
  struct Content {
    QString label;
    std::optional<int> number;
    bool answered = false;
    bool current = false;
    bool operator==(const Content&) const = default;
  };

  explicit TabChip(QWidget* parent = nullptr);

  void setContent(const Content& content);
  const Content& content() const { return content_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal markWidth() const;

  Content content_;
};
