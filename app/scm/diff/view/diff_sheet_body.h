// The part of a diff sheet under its header, in one of its states: a small progress indicator
// while loading, the too-large fallback (its text and a button that opens the file or folder
// outside the app), git's error in the deny colour, the sheet's content, or its empty text.
// Main thread.
#pragma once

#include <QStackedWidget>
#include <functional>

class QColor;
class QLabel;
class QPushButton;

class DiffSheetBody : public QStackedWidget {
  Q_OBJECT
 public:
  enum class State { loading, tooLarge, error, content, empty };

  DiffSheetBody(QWidget* content, const QString& emptyKey, QWidget* parent = nullptr);

  void showState(State state, const QString& errorText = {});
  // The empty page's text and colour (the tertiary text colour unless given).
  void setEmptyText(const QString& text, const QColor& color);
  State state() const { return state_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* emptyLabel() const { return empty_; }
  QPushButton* openExternalButton() const { return openExternal_; }

  std::function<void()> onOpenExternal;

 private:
  State state_ = State::loading;
  QWidget* pages_[5] = {};
  QLabel* error_;
  QLabel* empty_;
  QPushButton* openExternal_;
};
