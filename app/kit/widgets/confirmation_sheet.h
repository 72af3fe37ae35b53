// A question asked in the frame of the app's sheets (SheetLayout): a heading (13 pt semibold, the
// primary text colour), an explanation (11 pt, the secondary text colour, wrapped) and a row of
// buttons: the rejecting ones flat on the leading side in the tertiary text colour, the others on
// the trailing side in the order added, a destructive one in the deny colour. The keyboard starts on
// the default button; Return presses the focused button, else the default one, and Escape (and the
// window's close) the escape button, else the first rejecting one.
// A press ends the sheet, accepted for the accepting and destructive roles and rejected otherwise;
// `clickedButton` says which was pressed and `buttonClicked` reports it first. Its texts are plain
// text, and every line of them reads whole: the sheet takes the height they need at its fixed width,
// also when a text changes while it is open, and where that would pass two thirds of the screen's
// free height the explanation scrolls, its bar showing, under a heading and buttons that stay.
// Window-modal over its parent; open it with open() or exec(). Main thread only.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

class ConfirmationSheet : public QDialog {
  Q_OBJECT
 public:
  enum class Role { accept, destructive, reject };
  static constexpr int kWidth = 420;

  explicit ConfirmationSheet(QWidget* parent = nullptr);
  // A sheet over `parent` with its heading and explanation that deletes itself once closed: the
  // shape of most questions, which are opened with open() and answered through their signals.
  static ConfirmationSheet* question(QWidget* parent, const QString& heading, const QString& body);

  // The heading, also the window's title (a caller wanting another sets it after).
  void setText(const QString& heading);
  QString text() const;
  void setInformativeText(const QString& body);
  QString informativeText() const;

  QPushButton* addButton(const QString& text, Role role);
  const QList<QPushButton*>& buttons() const { return buttons_; }
  Role buttonRole(QAbstractButton* button) const;
  void setDefaultButton(QPushButton* button);
  QPushButton* defaultButton() const { return default_; }
  void setEscapeButton(QAbstractButton* button);
  QAbstractButton* escapeButton() const;
  QAbstractButton* clickedButton() const { return clicked_; }
  QLabel* headingLabel() const { return heading_; }
  QLabel* bodyLabel() const { return body_; }

 Q_SIGNALS:
  void buttonClicked(QAbstractButton* button);

 public Q_SLOTS:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void press(QPushButton* button);
  void fitToText();

  QLabel* heading_ = nullptr;
  QLabel* body_ = nullptr;
  QScrollArea* bodyArea_ = nullptr;
  QHBoxLayout* leading_ = nullptr;
  QHBoxLayout* trailing_ = nullptr;
  QList<QPushButton*> buttons_;
  QHash<const QAbstractButton*, Role> roles_;
  QPushButton* default_ = nullptr;
  QAbstractButton* escape_ = nullptr;
  QAbstractButton* clicked_ = nullptr;
};
