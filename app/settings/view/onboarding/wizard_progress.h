// The wizard's progress row: one 4-point capsule per step sharing the width, the current one in
// the accent colour, those behind it in the accent at 45 %, those ahead in the row fill. Main
// thread.
#pragma once

#include <QWidget>

class WizardFlow;

class WizardProgress : public QWidget {
  Q_OBJECT
 public:
  explicit WizardProgress(const WizardFlow& flow, QWidget* parent = nullptr);

  // The colour capsule `index` is painted in.
  QColor capsuleColor(int index) const;
  QSize sizeHint() const override { return {200, 4}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const WizardFlow& flow_;
};
