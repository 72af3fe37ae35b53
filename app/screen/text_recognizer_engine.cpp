#include "screen/text_recognizer_engine.h"

#include <QStringList>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "kit/debug_log.h"

struct TextRecognitionEngine::State {
  tesseract::TessBaseAPI api;
  bool ready = false;
};

TextRecognitionEngine::TextRecognitionEngine() : state_(std::make_unique<State>()) {}

TextRecognitionEngine::~TextRecognitionEngine() {
  if (state_->ready) state_->api.End();
}

QString TextRecognitionEngine::recognize(const QImage& image) {
  if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
  if (!state_->ready) {
    // A null data path lets Tesseract read TESSDATA_PREFIX, else its built-in folder.
    if (state_->api.Init(nullptr, "por+eng", tesseract::OEM_LSTM_ONLY) != 0) {
      DebugLog::event(QStringLiteral("ocr_unavailable"), {{QStringLiteral("err"), QStringLiteral("language data por+eng missing")}});
      return {};
    }
    state_->api.SetPageSegMode(tesseract::PSM_AUTO);
    state_->ready = true;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  tesseract::TessBaseAPI& api = state_->api;
  api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, static_cast<int>(rgb.bytesPerLine()));
  api.SetSourceResolution(144);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return {};
  }
  QStringList lines;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it) {
    do {
      std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
      if (!text) continue;
      QString line = QString::fromUtf8(text.get());
      while (!line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r')) line.chop(1);
      if (!line.trimmed().isEmpty()) lines.append(line);
    } while (it->Next(tesseract::RIL_TEXTLINE));
  }
  api.Clear();
  return lines.join(u'\n');
}
