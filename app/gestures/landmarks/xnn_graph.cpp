#include "gestures/landmarks/xnn_graph.h"

#include <xnnpack.h>

#include <algorithm>
#include <cstring>

#include "gestures/landmarks/xnn_graph_builder.h"

std::unique_ptr<XnnGraph> XnnGraph::build(const TfliteModel& model, pthreadpool* pool, QString* error) {
  return XnnGraphBuilder(model).build(pool, error);
}

XnnGraph::~XnnGraph() {
  if (runtime_) xnn_delete_runtime(runtime_);
}

std::size_t XnnGraph::elementCount(const std::vector<std::size_t>& shape) {
  std::size_t count = 1;
  for (std::size_t dimension : shape) count *= dimension;
  return count;
}

bool XnnGraph::run() {
  if (xnn_invoke_runtime(runtime_) != xnn_status_success) return false;
  for (Join& join : joins_) joinParts(join);
  return true;
}

void XnnGraph::joinParts(Join& join) {
  Tensor& whole = outputs_[join.output];
  std::size_t outer = 1;
  for (std::size_t i = 0; i < join.axis; ++i) outer *= whole.shape[i];
  float* target = whole.values.data();
  for (std::size_t o = 0; o < outer; ++o) {
    for (const Tensor& part : join.parts) {
      const std::size_t inner = elementCount(part.shape) / outer;
      std::memcpy(target, part.values.data() + o * inner, inner * sizeof(float));
      target += inner;
    }
  }
}
