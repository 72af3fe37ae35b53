// One form row for a cloud vault's model id: its title, a text field that keeps what is typed
// exactly, untrimmed, and a list button offering known ids; a picked id goes through
// `transformar` before it replaces the field. The row knows nothing of vaults: every change by
// the user is told to `onChanged`, and the host sets the text it shows. Main thread.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class CloudModelField : public QWidget {
  Q_OBJECT

 public:
  CloudModelField(const QString& titulo, const QString& ajuda, const QStringList& conhecidos,
                  std::function<QString(const QString&)> transformar, QWidget* parent = nullptr);

  QString text() const;
  // Shows `text` without telling `onChanged`; the cursor stays when the text is unchanged.
  void setText(const QString& text);
  // Picks a listed id, as choosing it from the list does.
  void pick(const QString& id);

  std::function<void(const QString&)> onChanged;

  QLineEdit* field() const { return field_; }
  QToolButton* listButton() const { return list_; }

 private:
  std::function<QString(const QString&)> transformar_;
  QLineEdit* field_ = nullptr;
  QToolButton* list_ = nullptr;
};
