#include "navigation/view/workspaces/workspace_picker.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"
#include "navigation/model/workspaces/navigator_workspace_flows.h"
#include "worktrees/workspace_store.h"
#include "kit/text/outside_text.h"

namespace {

constexpr int kPickerCheckSlot = 12;
constexpr int kPickerGap = 8;

// One line of the picker: an optional 12-point checkmark slot, then the text at 12 points, padded
// 8 by 6; the whole rectangle is the hit area and fills on hover.
class PickerLine : public QAbstractButton {
 public:
  PickerLine(const QString& text, std::optional<bool> checked, QWidget* parent)
      : QAbstractButton(parent), hasSlot_(checked.has_value()) {
    setText(OutsideText::oneLine(text));
    setCheckable(hasSlot_);
    setChecked(checked.value_or(false));
    setFont(DisplayFonts::system(12));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    navigatorPointer(this);
  }
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {textLeft() + metrics.horizontalAdvance(text()) + 8, metrics.height() + 12};
  }

 protected:
  // The checkmark names the active workspace; a click does not move it.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) p.fillRect(rect(), Theme::Colors::rowFill());
    if (isChecked())
      Symbols::paint(p, QStringLiteral("checkmark"), QRectF(8, (height() - 10) / 2.0, 10, 10),
                     Theme::Colors::textPrimary());
    p.setPen(Theme::Colors::textPrimary());
    const QRect textRect(textLeft(), 0, width() - textLeft() - 8, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect.width()));
  }

 private:
  int textLeft() const { return hasSlot_ ? 8 + kPickerCheckSlot + kPickerGap : 8; }
  bool hasSlot_;  // false: a menu entry, without the checkmark's slot
};

}  // namespace

WorkspacePicker::WorkspacePicker(WorkspaceStore& workspace, NavigatorWorkspaceFlows& flows, double navigatorWidth,
                                 QWidget* parent)
    : QFrame(parent, Qt::Popup), flows_(&flows) {
  setObjectName(QStringLiteral("workspacePicker"));
  setAttribute(Qt::WA_NoMouseReplay);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  addWorkspaceRows(workspace);
  column->addSpacing(4);
  column->addWidget(HairlineDivider::make(this, Qt::Horizontal));
  column->addSpacing(4);
  addEntries(workspace);
  setMinimumWidth(minimumWidthFor(navigatorWidth));
}

int WorkspacePicker::minimumWidthFor(double navigatorWidth) {
  return static_cast<int>(std::ceil(std::max(200.0, navigatorWidth - 16)));
}

void WorkspacePicker::addWorkspaceRows(WorkspaceStore& workspace) {
  const std::optional<QString> activeId = workspace.activeId();
  for (const AppWorkspace& each : workspace.workspaces()) {
    auto* line = new PickerLine(each.name, activeId && *activeId == each.id, this);
    line->setObjectName(QStringLiteral("ws:") + each.id);
    const QString id = each.id;
    connect(line, &QAbstractButton::clicked, this, [this, id] {
      const QPointer<NavigatorWorkspaceFlows> flows = flows_;
      close();
      if (flows) flows->chooseWorkspace(id);
    });
    layout()->addWidget(line);
  }
}

void WorkspacePicker::addEntries(WorkspaceStore& workspace) {
  const std::optional<AppWorkspace> active = workspace.active();
  const auto entry = [this](const char* key, std::function<void(NavigatorWorkspaceFlows&)> run) {
    auto* line = new PickerLine(localized(QString::fromLatin1(key)), std::nullopt, this);
    line->setObjectName(QString::fromLatin1(key));
    connect(line, &QAbstractButton::clicked, this, [this, run] {
      const QPointer<NavigatorWorkspaceFlows> flows = flows_;
      close();
      if (flows) run(*flows);
    });
    layout()->addWidget(line);
  };
  entry("Navigator New Workspace", [](NavigatorWorkspaceFlows& flows) { flows.askNewWorkspace(); });
  if (!active) return;
  const AppWorkspace captured = *active;
  entry("Navigator Rename Workspace", [captured](NavigatorWorkspaceFlows& flows) { flows.askRenameWorkspace(captured); });
  if (workspace.workspaces().size() >= 2)
    entry("Navigator Remove Workspace",
          [captured](NavigatorWorkspaceFlows& flows) { flows.askRemoveWorkspace(captured); });
}

void WorkspacePicker::popUpBelow(QWidget* anchor) {
  adjustSize();
  move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  show();
}

void WorkspacePicker::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  QList<QPair<QString, QString>> fields;
  for (const QAbstractButton* line : findChildren<QAbstractButton*>()) {
    const QPoint at = line->mapToGlobal(line->rect().center());
    fields.append({line->objectName(), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
    if (line->isChecked()) fields.append({QStringLiteral("checked"), line->text()});
  }
  DebugLog::event(QStringLiteral("workspace_picker"), fields);
}

void WorkspacePicker::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (flows_) flows_->setShowWorkspacePicker(false);
}

void WorkspacePicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Theme::Colors::elevated());
  p.setPen(Theme::Colors::hairline());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
