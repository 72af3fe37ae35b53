// One model turned into one XNNPACK runtime at load: the model's input is a float buffer the
// caller fills, each run computes every output, and outputs that the model joins with
// CONCATENATION (XNNPACK has no such node) are joined here after the run. Runs use the thread
// pool the graph was built with; a graph is used by one thread at a time.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "gestures/landmarks/tflite_model.h"

struct pthreadpool;
struct xnn_runtime;

class XnnGraph {
 public:
  struct Tensor {
    std::vector<std::size_t> shape;
    std::vector<float> values;
  };

  // Nothing when the model uses an operation, type or shape the builder does not accept, or when
  // XNNPACK refuses the graph; `error` then says why.
  static std::unique_ptr<XnnGraph> build(const TfliteModel& model, pthreadpool* pool, QString* error = nullptr);
  ~XnnGraph();
  XnnGraph(const XnnGraph&) = delete;
  XnnGraph& operator=(const XnnGraph&) = delete;

  // The model's first input, to be filled before `run`.
  std::span<float> input() { return {inputs_.front().values.data(), elementCount(inputs_.front().shape)}; }
  const std::vector<std::size_t>& inputShape() const { return inputs_.front().shape; }
  // False when XNNPACK fails the run.
  bool run();
  // The model's outputs, in the model's order, as of the last run.
  const std::vector<Tensor>& outputs() const { return outputs_; }

  static std::size_t elementCount(const std::vector<std::size_t>& shape);

 private:
  friend class XnnGraphBuilder;
  XnnGraph() = default;

  // A model output joined from parts along `axis`: each part is an external output of the
  // runtime.
  struct Join {
    std::size_t output = 0;
    std::size_t axis = 0;
    std::vector<Tensor> parts;
  };
  void joinParts(Join& join);

  xnn_runtime* runtime_ = nullptr;
  // Dequantised and copied weights: XNNPACK reads some of them at run time.
  std::vector<std::vector<float>> constants_;
  std::vector<Tensor> inputs_;
  std::vector<Tensor> outputs_;
  std::vector<Join> joins_;
};
