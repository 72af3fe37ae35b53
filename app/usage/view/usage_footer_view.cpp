#include "usage/view/usage_footer_view.h"

UsageFooterView::UsageFooterView(UsageStore& usage, RadialStyle style, QWidget* parent)
    : QWidget(parent), usage_(usage), style_(style) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  (void)usage_;
}
