#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "gestures/landmarks/tflite_model.h"
#include "gestures/landmarks/xnn_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto model = TfliteModel::parse(bytes);
  if (model) XnnGraph::build(*model, nullptr);
  return 0;
}
