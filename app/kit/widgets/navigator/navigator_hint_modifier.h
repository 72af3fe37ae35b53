// Reports hover over one widget to the hint center: every HoverMove, in window coordinates, is a
// `hover` with the modifier's id, priority, title and text; HoverLeave is a `leave`. Qt sends
// HoverMove to each hovering ancestor that has Qt::WA_Hover, so a row keeps reporting while the
// pointer is over its buttons and the center's priorities decide. Qt sends no leave to a widget
// hidden or deleted under the pointer, so hiding and destruction leave too. Nor does it send one
// while a menu or a modal sheet holds the pointer, or when one closes with the pointer elsewhere:
// while the modifier has reported, it looks every `pointerCheckMs` whether its widget is still
// the one under the pointer (or holds it), and when not it sends the widget the leave Qt did not,
// so the hint goes and a row drawn hovered is drawn at rest. A hover Qt reports outside the widget
// (after a drag, at the pointer's place before it) is such a leave too.
// An optional hint reports only when it has something to say: a row hint when its title or text
// is not empty, a control hint when its text is not empty.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class QTimer;
class QWidget;

class NavigatorHintModifier : public QObject {
  Q_OBJECT
 public:
  static constexpr int rowPriority = 0;
  static constexpr int controlPriority = 10;
  static constexpr int pointerCheckMs = 200;
  enum class Attach { always, whenRowHasText, whenControlHasText };

  NavigatorHintModifier(QWidget* target, QString id, int priority, Attach attach = Attach::always);
  ~NavigatorHintModifier() override;

  // New texts in place (a reused row); a hint that loses its text leaves the center.
  void setHint(const QString& id, const std::optional<QString>& title, const QString& text);
  bool attached() const;
  const QString& id() const { return id_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void leave();
  // Whether the widget is the topmost one at the pointer or holds it (a button held down keeps it
  // so), with no menu or sheet of another window holding the pointer.
  bool underPointer() const;
  void checkPointer();
  // Sends the widget the leave Qt did not, so that it is drawn at rest, and leaves the center.
  void releasePointer();

  QWidget* target_;
  QTimer* pointerCheck_;
  QPoint pointerAtReport_;  // where the pointer was when the check started
  QString id_;
  int priority_;
  Attach attach_;
  std::optional<QString> title_;
  QString text_;
  bool reported_ = false;
};

// Row and pane-header hints (priority 0) and control hints (priority 10), always reporting.
NavigatorHintModifier* navigatorHint(QWidget* widget, const QString& id, const std::optional<QString>& title,
                                     const QString& text);
NavigatorHintModifier* navigatorControlHint(QWidget* widget, const QString& id, const std::optional<QString>& title,
                                            const QString& text);
// The wrappers that attach a hint only when there is text.
NavigatorHintModifier* optionalNavigatorRowHint(QWidget* widget, const QString& id,
                                                const std::optional<QString>& title, const QString& text);
NavigatorHintModifier* optionalNavigatorControlHint(QWidget* widget, const QString& id, const QString& text);
