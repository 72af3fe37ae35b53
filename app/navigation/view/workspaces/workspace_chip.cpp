#include "navigation/view/workspaces/workspace_chip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"
#include "navigation/navigator_control_look.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "worktrees/workspace_store.h"
#include "kit/text/outside_text.h"

namespace {

constexpr int kChipInset = 6;
constexpr int kChipSpacing = 4;
constexpr qreal kChipChevron = 7;

QFont chipFont() { return DisplayFonts::system(11, QFont::DemiBold); }

}  // namespace

WorkspaceChip::WorkspaceChip(WorkspaceStore& workspace, QWidget* parent)
    : QAbstractButton(parent), workspace_(&workspace) {
  setObjectName(QStringLiteral("workspaceChip"));
  setFixedHeight(chipHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
  navigatorControlHint(this, QStringLiteral("ws-chip"), localized(QStringLiteral("Navigator Workspace Label")),
                       localized(QStringLiteral("Navigator Switch Workspace")));
  connect(this, &QAbstractButton::clicked, this, [this] {
    NavigatorHintCenter::shared().hideNow();
    if (onClick) onClick();
  });
  connect(&workspace, &WorkspaceStore::workspacesChanged, this, qOverload<>(&QWidget::update));
  connect(&workspace, &WorkspaceStore::activeIdChanged, this, qOverload<>(&QWidget::update));
}

QString WorkspaceChip::title() const {
  const std::optional<AppWorkspace> active = workspace_ ? workspace_->active() : std::nullopt;
  return active ? active->name : localized(QStringLiteral("Navigator Workspace Label"));
}

QRectF WorkspaceChip::titleRect() const {
  const qreal right = width() - kChipInset - kChipChevron - kChipSpacing;
  return QRectF(kChipInset, 0, std::max<qreal>(0, right - kChipInset), height());
}

QString WorkspaceChip::shownTitle() const {
  // One line: a line break in a stored name would otherwise start a second one.
  return QFontMetrics(chipFont()).elidedText(OutsideText::oneLine(title()), Qt::ElideMiddle, qFloor(titleRect().width()));
}

QSize WorkspaceChip::sizeHint() const { return {120, chipHeight}; }

QSize WorkspaceChip::minimumSizeHint() const {
  return {2 * kChipInset + kChipSpacing + qCeil(kChipChevron), chipHeight};
}

bool WorkspaceChip::hitButton(const QPoint& pos) const {
  return NavigatorControlLook::hits(QRectF(rect()), cornerRadius, pos);
}

void WorkspaceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath ground;
  ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  QColor fill = Theme::Colors::rowFill();
  fill.setAlphaF(fill.alphaF() * 0.6);
  p.fillPath(ground, fill);
  p.setFont(chipFont());
  p.setPen(Theme::Colors::textSecondary());
  p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
  const QRectF chevron(width() - kChipInset - kChipChevron, (height() - kChipChevron) / 2, kChipChevron, kChipChevron);
  Symbols::paint(p, QStringLiteral("chevron.down"), chevron, Theme::Colors::textTertiary());
}
