// One row of the review: the question's colour disc with a check, its header (or prompt), the
// answer's label (a text-cursor mark before a typed answer) and "Edit Answer". A tap leads back
// to the question.
#pragma once

#include "decisions/view/tap_widget.h"
#include "kit/theme.h"

class ReviewRow : public TapWidget {
  Q_OBJECT
 public:
  struct Content {
    int position = 0;
    QString title;
    QString summary;
    bool typed = false;
    bool hookConnected = true;
    bool operator==(const Content&) const = default;
  };

  explicit ReviewRow(QWidget* parent = nullptr);

  void setContent(const Content& content);
  const Content& content() const { return content_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal summaryWidth(int width) const;

  Content content_;
};
