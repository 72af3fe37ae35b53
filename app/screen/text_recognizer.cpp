#include "screen/text_recognizer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "screen/text_recognizer_engine.h"

namespace {

TextRecognizer* sharedRecognizer = nullptr;

class RecognizerWorker : public QObject {
 public:
  TextRecognitionEngine engine;
};

}  // namespace

TextRecognizer& TextRecognizer::shared() {
  if (!sharedRecognizer) {
    sharedRecognizer = new TextRecognizer;
    qAddPostRoutine(&TextRecognizer::shutDown);
  }
  return *sharedRecognizer;
}

void TextRecognizer::shutDown() {
  delete sharedRecognizer;
  sharedRecognizer = nullptr;
}

TextRecognizer::TextRecognizer() {
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("ocr"));
  worker_ = new RecognizerWorker;
  worker_->moveToThread(thread_);
  // The worker (and its engine) is freed on its own thread as the thread ends.
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

TextRecognizer::~TextRecognizer() {
  thread_->quit();
  thread_->wait();
  delete thread_;
}

void TextRecognizer::recognize(const QImage& image, std::function<void(QString)> done, QObject* context) {
  auto* worker = static_cast<RecognizerWorker*>(worker_);
  const bool hasContext = context != nullptr;
  QPointer<QObject> guard(context);
  QObject* home = qApp;
  QMetaObject::invokeMethod(
      worker,
      [worker, image, done = std::move(done), guard, hasContext, home]() mutable {
        QString text = worker->engine.recognize(image);
        QMetaObject::invokeMethod(
            home,
            [done = std::move(done), text = std::move(text), guard, hasContext] {
              if (hasContext && !guard) return;
              done(text);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}
