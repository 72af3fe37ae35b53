// Text recognition with Tesseract on one worker thread that keeps its initialised engine, so only
// the first request pays for loading the language data. Requests are answered in order, each once,
// on the main thread. Languages "por+eng"; the data comes from TESSDATA_PREFIX or the system's.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QThread;

class TextRecognizer : public QObject {
  Q_OBJECT
 public:
  // The process-wide recognizer (main thread); its thread ends when the application does.
  static TextRecognizer& shared();
  ~TextRecognizer() override;

  // `done` runs on the main thread with the lines joined by "\n" ("" for none or without
  // language data), unless `context` was given and is gone by then.
  void recognize(const QImage& image, std::function<void(QString)> done, QObject* context = nullptr);

 private:
  TextRecognizer();
  static void shutDown();

  QThread* thread_ = nullptr;
  QObject* worker_ = nullptr;  // lives on thread_, owns the engine
};
