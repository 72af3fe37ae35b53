// The card of one report figure: a title, a value that shrinks to 60 % before it is cut, and an
// optional caption of at most two lines, on the surface colour with a hairline border. Two
// variants: the overview's large `kpi` and the smaller `insight`. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "kit/theme.h"

class FittingLabel;
class QLabel;

class ReportFigureCard : public QWidget {
  Q_OBJECT
 public:
  enum class Variant { kpi, insight };

  ReportFigureCard(Variant variant, const QString& titleKey, const QString& value, Theme::DynamicColor tint,
                   const std::optional<QString>& caption, QWidget* parent = nullptr);

  FittingLabel* value() const { return value_; }
  // The caption label; null without a caption.
  QLabel* caption() const { return caption_; }
  Theme::DynamicColor tint() const { return tint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
  Theme::DynamicColor tint_;
  FittingLabel* value_;
  QLabel* caption_ = nullptr;
};
