#include "settings/view/onboarding/shipped_text_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "markdown/view/markdown_text.h"
#include "settings/shipped_texts.h"
#include "kit/widgets/sheet_layout.h"

ShippedTextWindow::ShippedTextWindow(const QString& name, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("shippedText.") + name);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(localized(name == QLatin1String("terms") ? QStringLiteral("Shipped Terms Title")
                                                          : QStringLiteral("Shipped Privacy Title")));
  resize(kWidth, kHeight);
  SheetLayout::theme(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);
  column->setSpacing(12);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_ = new MarkdownText(ShippedTexts::markdown(name, LocalizationManager::shared().currentLanguage()),
                           MarkdownText::Style::prose, scroll);
  scroll->setWidget(text_);
  column->addWidget(scroll, 1);
  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  auto* close = new QPushButton(localized(QStringLiteral("Close")), this);
  close->setObjectName(QStringLiteral("shippedTextClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  footer->addWidget(close);
  column->addLayout(footer);
}

ShippedTextWindow* ShippedTextWindow::present(const QString& name, QWidget* over) {
  if (!ShippedTexts::names().contains(name)) return nullptr;
  auto* window = new ShippedTextWindow(name, over ? over->window() : nullptr);
  window->setWindowModality(Qt::WindowModal);
  window->open();
  return window;
}
