#include "scm/view/source_control_section_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_button_look.h"

namespace {

constexpr int kScmChevronWidth = 10;

}  // namespace

SourceControlSectionHeader::SourceControlSectionHeader(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8 + kScmChevronWidth + 4, 0, 8, 0);
  row->setSpacing(4);
  title_ = PlainLabel::create(this, DisplayFonts::system(10, QFont::DemiBold));
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::textSecondary());
  title_->setPalette(palette);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title_);
  row->addStretch(1);
  icons_ = new QWidget(this);
  iconRow_ = new QHBoxLayout(icons_);
  iconRow_->setContentsMargins(0, 0, 0, 0);
  iconRow_->setSpacing(4);
  row->addWidget(icons_);
  navigatorPointer(this);
}

QString SourceControlSectionHeader::titleKey(SourceControlArea area) {
  switch (area) {
    case SourceControlArea::conflicts: return QStringLiteral("Source Control Conflicts");
    case SourceControlArea::staged: return QStringLiteral("Source Control Staged");
    case SourceControlArea::changes: return QStringLiteral("Source Control Changes");
    case SourceControlArea::untracked: return QStringLiteral("Source Control Untracked");
  }
  return {};
}

void SourceControlSectionHeader::bind(SourceControlArea area, int count, bool expanded, bool busy) {
  const bool iconsChanged = !bound_ || area != area_;
  area_ = area;
  expanded_ = expanded;
  bound_ = true;
  title_->setText(localized(titleKey(area)).arg(count));
  if (iconsChanged) rebuildIcons(busy);
  for (IconButton* button : iconButtons())
    button->setEnabled(!busy);
  update();
}

QString SourceControlSectionHeader::title() const { return title_->text(); }

QList<IconButton*> SourceControlSectionHeader::iconButtons() const {
  return icons_->findChildren<IconButton*>(Qt::FindDirectChildrenOnly);
}

void SourceControlSectionHeader::rebuildIcons(bool) {
  for (IconButton* button : iconButtons()) delete button;
  auto add = [&](const QString& symbol, const QString& helpKey, const Theme::DynamicColor& tint, std::function<void()>* action) {
    auto* button = new IconButton(symbol, localized(helpKey), sourceControlButtonLook(tint), icons_);
    button->onClick = [action] {
      if (*action) (*action)();
    };
    iconRow_->addWidget(button);
  };
  const Theme::DynamicColor secondary = Theme::Colors::textSecondary;
  switch (area_) {
    case SourceControlArea::conflicts: break;
    case SourceControlArea::staged:
      add(QStringLiteral("minus.circle"), QStringLiteral("Source Control Unstage All"), secondary, &onUnstageAll);
      break;
    case SourceControlArea::changes:
      add(QStringLiteral("plus.circle"), QStringLiteral("Source Control Stage Section"), secondary, &onStageSection);
      add(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Source Control Discard Section"), Theme::Colors::alarm,
          &onDiscardSection);
      break;
    case SourceControlArea::untracked:
      add(QStringLiteral("plus.circle"), QStringLiteral("Source Control Stage Section"), secondary, &onStageSection);
      break;
  }
}

void SourceControlSectionHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF chevron(8, (height() - 9) / 2.0, kScmChevronWidth, 9);
  Symbols::paint(painter, expanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), chevron,
                 Theme::Colors::textTertiary());
}

void SourceControlSectionHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (event->position().x() < icons_->x() && onToggle) onToggle();
}
