// A passphrase input of the sync sheet: a masked line edit (monospaced where the caller asks)
// with an eye button that shows the text in clear and masks it again, keeping the text and moving
// the typing focus back to the input. Return does nothing. Main thread.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class CampoDeSenha : public QWidget {
  Q_OBJECT

 public:
  // `rotulo` is shown as the placeholder, already localised.
  explicit CampoDeSenha(const QString& rotulo, QWidget* parent = nullptr, bool monospaced = false);

  QString texto() const;
  void setTexto(const QString& texto);
  bool revelado() const { return revelado_; }
  // Flips between masked and clear, then focuses the input.
  void alternar();
  QLineEdit* input() const { return input_; }
  QToolButton* revealButton() const { return reveal_; }
  // The symbol the eye button shows now: "eye" masked, "eye.slash" revealed.
  QString symbol() const;

 Q_SIGNALS:
  void textoChanged(const QString& texto);

 private:
  void refresh();

  QLineEdit* input_ = nullptr;
  QToolButton* reveal_ = nullptr;
  bool revelado_ = false;
};
