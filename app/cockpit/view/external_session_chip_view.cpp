#include "cockpit/view/external_session_chip_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "cockpit/cockpit_store.h"
#include "cockpit/card_resume.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbol_view.h"
#include "kit/widgets/symbols.h"
#include "live/session_host_finder.h"
#include "vault/env_redactor.h"
#include "kit/text/outside_text.h"

namespace {

// A symbol or a dot in a colour that changes with the chip (a team's colour is no theme colour).
class ExternalChipMark : public QWidget {
 public:
  ExternalChipMark(const QString& symbol, int size, QWidget* parent) : QWidget(parent), symbol_(symbol) {
    setFixedSize(size, size);
  }
  void setColor(const QColor& color) {
    color_ = color;
    update();
  }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (symbol_.isEmpty()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color_);
      painter.drawEllipse(QRectF(rect()));
    } else {
      Symbols::paint(painter, symbol_, QRectF(rect()), color_);
    }
  }

 private:
  QString symbol_;
  QColor color_;
};

}  // namespace

ExternalSessionChipView::ExternalSessionChipView(CockpitStore* store, QWidget* parent) : QWidget(parent), store_(store) {
  setObjectName(QStringLiteral("externalChip"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(4);
  dot_ = new ExternalChipMark(QString(), 6, this);
  row->addWidget(dot_);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  name_ = PlainLabel::create(this, DisplayFonts::system(11, QFont::Medium));
  name_->setObjectName(QStringLiteral("externalChipName"));
  PlainLabel::setTextColor(name_, Theme::Colors::textPrimary());
  lines->addWidget(name_);
  auto* second = new QHBoxLayout;
  second->setSpacing(3);
  second_ = PlainLabel::create(this, DisplayFonts::system(9));
  PlainLabel::setTextColor(second_, Theme::Colors::textTertiary());
  second->addWidget(second_);
  conflictMark_ = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 8, Theme::Colors::cancel, this);
  second->addWidget(conflictMark_);
  groupMark_ = new ExternalChipMark(QStringLiteral("person.2.fill"), 8, this);
  second->addWidget(groupMark_);
  second->addStretch(1);
  lines->addLayout(second);
  row->addLayout(lines);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(2, 0, 0, 0);
  buttons->setSpacing(2);
  reveal_ = new IconButton(QStringLiteral("arrow.up.forward.app"), QString(), this);
  reveal_->setObjectName(QStringLiteral("externalReveal"));
  reveal_->onClick = [this] { revealHost(); };
  copy_ = new IconButton(QStringLiteral("doc.on.doc"), QString(), this);
  copy_->setObjectName(QStringLiteral("externalCopy"));
  copy_->onClick = [this] { copyName(); };
  fork_ = new IconButton(QStringLiteral("arrow.triangle.branch"), QString(), this);
  fork_->setObjectName(QStringLiteral("externalFork"));
  fork_->onClick = [this] { forkHere(); };
  for (IconButton* button : {reveal_, copy_, fork_}) buttons->addWidget(button);
  row->addLayout(buttons);
}

bool ExternalSessionChipView::present(const ExternalSessionChip& chip) {
  // Each store tick presents every chip again: one that shows the same facts in the same language
  // is left as it is, so a quiet tick sets no text, tooltip or colour.
  const UILanguage language = LocalizationManager::shared().currentLanguage();
  if (presentedIn_ == language && chip == chip_) return false;
  presentedIn_ = language;
  chip_ = chip;
  static_cast<ExternalChipMark*>(dot_)->setColor(chip.dotColor());
  // Outside names may hold line breaks or direction marks: one plain line each.
  name_->setText(OutsideText::oneLine(chip.displayName));
  second_->setText(OutsideText::oneLine(chip.secondLine));
  conflictMark_->setVisible(chip.conflicts > 0);
  groupMark_->setVisible(chip.group.has_value());
  static_cast<ExternalChipMark*>(groupMark_)->setColor(chip.groupColor.value_or(Theme::Colors::always()));
  reveal_->setVisible(chip.canReveal());
  if (chip.host)
    reveal_->setToolTip(PlainTooltip::of(localizedFormat(QStringLiteral("Cockpit Reveal Host"), {chip.host->appName})));
  copy_->setVisible(chip.canCopy());
  if (chip.live.name)
    copy_->setToolTip(PlainTooltip::of(localizedFormat(QStringLiteral("Session Copy Name Help"), {*chip.live.name})));
  fork_->setEnabled(chip.canFork);
  fork_->setToolTip(localized(chip.canFork ? QStringLiteral("Cockpit Fork Here") : QStringLiteral("Cockpit Fork Unavailable")));
  setToolTip(PlainTooltip::of(chip.help()));
  show();
  return true;
}

QColor ExternalSessionChipView::groupMarkColor() const { return static_cast<ExternalChipMark*>(groupMark_)->color(); }

void ExternalSessionChipView::revealHost() {
  // A host that quit, or whose pid now names another program, is left alone.
  if (chip_.host) SessionHostFinder::reveal(*chip_.host);
}

void ExternalSessionChipView::copyName() {
  if (!chip_.live.name) return;
  // Like every copied text, the name is masked of any secret it holds.
  const QString name = EnvRedactor::redact(*chip_.live.name);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(name);
  Toaster::shared().show(EnvRedactor::redact(localizedFormat(QStringLiteral("Cockpit Name Copied"), {name})),
                         Toaster::Style::success);
}

void ExternalSessionChipView::forkHere() {
  if (!store_) return;
  // The fork leaves the outside session running where it is.
  if (store_->resume().forkExternal(chip_.live))
    Toaster::shared().show(EnvRedactor::redact(localizedFormat(QStringLiteral("Cockpit Forked Here"), {chip_.displayName})),
                           Toaster::Style::success);
  else
    Toaster::shared().show(EnvRedactor::redact(localized(QStringLiteral("Cockpit Fork Unavailable"))), Toaster::Style::error);
}

void ExternalSessionChipView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Theme::Colors::surface());
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
