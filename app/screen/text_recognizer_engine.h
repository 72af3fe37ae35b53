// The Tesseract engine behind TextRecognizer, kept apart so that only one file sees its headers.
#pragma once

#include <QImage>
#include <QString>
#include <memory>

class TextRecognitionEngine {
 public:
  TextRecognitionEngine();
  ~TextRecognitionEngine();
  TextRecognitionEngine(const TextRecognitionEngine&) = delete;
  TextRecognitionEngine& operator=(const TextRecognitionEngine&) = delete;

  // The text lines (RIL_TEXTLINE) in reading order, each without its own line end, empty ones
  // skipped, joined with "\n". Initialises the engine on first use; "" while it cannot (missing
  // language data, told once per failed attempt as a diagnostic event).
  QString recognize(const QImage& image);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
