#include "notes/view/scratchpad_text_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "markdown/view/markdown_editor_view.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/appearance.h"

namespace {

const char* const kSymbolProperty = "scratchpadSymbol";

QIcon toolbarIcon(const QString& symbol, qreal size, qreal ratio) {
  QPixmap pixmap(QSize(qCeil(size * ratio), qCeil(size * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  Symbols::paint(p, symbol, QRectF(0, 0, size, size), Theme::Colors::textSecondary());
  return QIcon(pixmap);
}

// The editor's rounded inset: the row fill behind the text.
class EditorInset : public QWidget {
 public:
  explicit EditorInset(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::Colors::rowFill());
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

class ToolbarDivider : public QWidget {
 public:
  explicit ToolbarDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 12); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::Colors::hairline()); }
};

}  // namespace

ScratchpadTextSurface::ScratchpadTextSurface(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(toolbar());

  auto* inset = new EditorInset(this);
  auto* insetLayout = new QVBoxLayout(inset);
  insetLayout->setContentsMargins(0, 0, 0, 0);
  editor_ = new MarkdownEditorView(text_, inset);
  insetLayout->addWidget(editor_);
  column->addWidget(inset, 1);

  placeholder_ = PlainLabel::create(inset, DisplayFonts::system(13));
  placeholder_->setText(localized(QStringLiteral("Scratchpad Placeholder")));
  PlainLabel::setTextColor(placeholder_, Theme::Colors::textTertiary());
  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeholder_->move(10, 10);
  placeholder_->adjustSize();
  placeholder_->setVisible(text_.isEmpty());

  connect(editor_, &MarkdownEditorView::textEdited, this, [this](const QString& t) { setText(t); });
  connect(editor_, &MarkdownEditorView::selectionEdited, this, [this](Utf16Range s) { selecao_ = s; });
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] {
    refreshIcons();
    PlainLabel::setTextColor(placeholder_, Theme::Colors::textTertiary());
  });
}

void ScratchpadTextSurface::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  placeholder_->setVisible(text_.isEmpty());
  Q_EMIT textChanged(text_);
}

void ScratchpadTextSurface::run(const std::function<MarkdownEdit::Result(const QString&, Utf16Range)>& command) {
  const MarkdownEdit::Result result = command(text_, selecao_);
  setText(result.text);
  selecao_ = result.selection;
  editor_->setBoundText(text_, selecao_);
  editor_->setFocus(Qt::OtherFocusReason);
}

QToolButton* ScratchpadTextSurface::botao(const QString& symbol, const QString& help,
                                          const std::function<void()>& action) {
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(22, 20);
  button->setIconSize(QSize(11, 11));
  button->setProperty(kSymbolProperty, symbol);
  button->setIcon(toolbarIcon(symbol, 11, devicePixelRatioF()));
  button->setToolTip(localized(help));
  button->setCursor(Qt::PointingHandCursor);
  button->setObjectName(help);
  connect(button, &QToolButton::clicked, this, action);
  return button;
}

void ScratchpadTextSurface::refreshIcons() {
  for (QToolButton* button : findChildren<QToolButton*>())
    button->setIcon(toolbarIcon(button->property(kSymbolProperty).toString(), 11, devicePixelRatioF()));
}

QWidget* ScratchpadTextSurface::toolbar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const auto wrap = [this](const QString& marker) {
    return [this, marker] {
      run([&](const QString& t, Utf16Range s) { return MarkdownEdit::toggleWrap(t, s, marker); });
    };
  };
  const auto prefix = [this](const QString& line) {
    return [this, line] {
      run([&](const QString& t, Utf16Range s) { return MarkdownEdit::togglePrefix(t, s, line); });
    };
  };
  row->addWidget(botao(QStringLiteral("bold"), QStringLiteral("Scratchpad Bold"), wrap(QStringLiteral("**"))));
  row->addWidget(botao(QStringLiteral("italic"), QStringLiteral("Scratchpad Italic"), wrap(QStringLiteral("*"))));
  row->addWidget(botao(QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("Scratchpad Code"),
                       wrap(QStringLiteral("`"))));
  // The divider: a 12 pt hairline with 4 pt on each side.
  row->addSpacing(4);
  row->addWidget(new ToolbarDivider(bar));
  row->addSpacing(4);
  row->addWidget(botao(QStringLiteral("textformat.size.larger"), QStringLiteral("Scratchpad Heading"),
                       prefix(QStringLiteral("## "))));
  row->addWidget(botao(QStringLiteral("list.bullet"), QStringLiteral("Scratchpad Bullet"), prefix(QStringLiteral("- "))));
  row->addWidget(botao(QStringLiteral("list.number"), QStringLiteral("Scratchpad Numbered"),
                       prefix(QStringLiteral("1. "))));
  row->addStretch(1);
  return bar;
}
