// The capsule that shows how full a session's context window is, in the allow colour, then the
// cancel colour from a third and the alarm colour from two thirds. A click opens the detail (the
// numbers, the model, the last turn and, with an audit, what the excess start costs); a window
// below 1 opens nothing. With a hint id, hovering reports to the navigator's hint centre.
#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "card/cockpit_session.h"
#include "tendrel/tendrel_context_audit.h"

class ContextBarView : public QWidget {
  Q_OBJECT
 public:
  struct Inputs {
    std::optional<CockpitSession::ContextUsage> usage;
    qint64 lastInput = 0;
    qint64 lastOutput = 0;
    QString modelLabel;
    std::optional<TendrelContextAudit> audit;
    bool operator==(const Inputs&) const = default;
  };

  // used ÷ window; none without a usage or with a window below 1.
  static std::optional<double> ratio(const Inputs& inputs);
  static QColor color(const Inputs& inputs);
  // The detail's lines; empty when the bar has nothing to detail (no usage, or a window below 1).
  static QStringList detailLines(const Inputs& inputs);

  ContextBarView(const Inputs& inputs, QSize size, const std::optional<QString>& hintId = {}, QWidget* parent = nullptr);

  void setInputs(const Inputs& inputs);
  const Inputs& inputs() const { return inputs_; }
  double fillWidth() const;
  // Opens the detail; false when there is nothing to show.
  bool detail();
  QFrame* detailPopup() const { return detail_; }

  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Inputs inputs_;
  QSize size_;
  QPointer<QFrame> detail_;
};
