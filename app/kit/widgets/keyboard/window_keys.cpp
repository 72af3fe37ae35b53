#include "kit/widgets/keyboard/window_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace WindowKeys {
namespace {

constexpr char kClosesOnEscape[] = "ambrelClosesOnEscape";

// Watches the window's own key presses: a key reaches the window itself only when no widget
// inside it took it (the focus widget and its parents each let it pass).
class CloseKeyFilter : public QObject {
 public:
  explicit CloseKeyFilter(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!closes(key)) return false;
    event->accept();
    window_->close();
    return true;
  }

 private:
  QWidget* window_;
};

}  // namespace

bool closes(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Escape) return held == Qt::NoModifier;
  return event.matches(QKeySequence::Close);
}

void closeOnEscape(QWidget* window) {
  if (!window || window->property(kClosesOnEscape).toBool()) return;
  window->setProperty(kClosesOnEscape, true);
  window->installEventFilter(new CloseKeyFilter(window));
}

}  // namespace WindowKeys
