#include "usage/serial_worker.h"

SerialWorker::SerialWorker(const QString& name, QObject* parent) : QObject(parent) {
  thread_.setObjectName(name);
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.start();
}

SerialWorker::~SerialWorker() {
  thread_.requestInterruption();
  thread_.quit();
  thread_.wait();
  delete context_;  // its thread has ended: queued jobs go with it
}

void SerialWorker::post(std::function<void()> job) {
  QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}
