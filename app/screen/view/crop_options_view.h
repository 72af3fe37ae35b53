// The card of frame select's options panel: a header ("Send where" or "Transcribing", the
// listening mark, the close button), the caption field outside the confirmed phase, the numbered
// option rows with the hold progress of the row being held, and a footer line. It renders the
// model and reports clicks, Return, focus and caption edits through its callbacks.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class FrameSelectModel;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

class CropOptionsView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int cardWidth = 520;
  static constexpr int maxCaptionLines = 18;

  struct HudOption {
    int n = 0;
    QString label;
  };

  CropOptionsView(FrameSelectModel* model, std::function<void(int)> onOption, std::function<void()> onClose,
                  std::function<void(bool)> onTyping, std::function<void()> onEdited, QWidget* parent = nullptr);

  // The rows shown now; the cancel row is the last one outside the confirmed phase.
  QList<HudOption> options() const;
  static QList<HudOption> hudOptions(bool talk, bool hasRect);
  int cancelRow() const;
  // The card's size for its content: 520 wide, as high as it needs.
  QSize fittingSize() const;
  QPlainTextEdit* captionField() const { return caption_; }
  // Ends typing in the caption field (the field gives up the focus).
  void endEditing();
  // A press on the card's background (not a row, the field or the close button): a drag.
  std::function<void()> onBackgroundPressed;
  std::function<void()> onCaptionPressed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void syncCaption();
  void resizeCaption();

  QPointer<FrameSelectModel> model_;
  std::function<void(int)> onOption_;
  std::function<void()> onClose_;
  std::function<void(bool)> onTyping_;
  std::function<void()> onEdited_;
  QLabel* title_ = nullptr;
  QWidget* listeningMark_ = nullptr;
  QPlainTextEdit* caption_ = nullptr;
  QWidget* captionBlock_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QLabel* footer_ = nullptr;
  QList<QWidget*> rowWidgets_;
  QString shownRowsKey_;
  bool typingField_ = false;
};
