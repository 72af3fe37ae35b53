// Stands in the terminal area of an agent card that found no agent program: says so in the card's
// terminal font, lists the places looked in and the install line, and offers "Try again", which
// starts the card again.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class AgentCliMissingPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kInstallLine = "npm install -g @anthropic-ai/claude-code";

  explicit AgentCliMissingPanel(QWidget* parent = nullptr);

  // The places looked in, shown one a line, and the font size of the card's terminal.
  void setPlaces(const QStringList& places);
  void setFontSize(qreal points);

  std::function<void()> onTryAgain;

  QString shownText() const;
  QPushButton* tryAgainButton() const { return tryAgain_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* places_ = nullptr;
  QLabel* install_ = nullptr;
  QPushButton* tryAgain_ = nullptr;
};
