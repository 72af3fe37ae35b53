// Small model files written with the flatbuffers builder, in the layout the model reader expects,
// so that a test can state exactly what a model holds (and where it lies).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace tinymodel {

struct Tensor {
  Tensor(std::vector<std::int32_t> shape, std::int8_t type = 0, std::vector<std::uint8_t> data = {}, std::int64_t bufferOverride = -1)
      : shape(std::move(shape)), type(type), data(std::move(data)), bufferOverride(bufferOverride) {}

  std::vector<std::int32_t> shape;
  std::int8_t type;  // 0 float32, 1 float16, 2 int32
  std::vector<std::uint8_t> data;
  std::int64_t bufferOverride;  // names this buffer index instead of its own
};

struct Option {
  int field;
  int size;  // 1 or 4
  std::int32_t value;
};

struct Operation {
  std::int32_t code;
  std::vector<std::int32_t> inputs;
  std::vector<std::int32_t> outputs;
  std::vector<Option> options;
};

struct Model {
  std::vector<Tensor> tensors;
  std::vector<Operation> operations;
  std::vector<std::int32_t> inputs;
  std::vector<std::int32_t> outputs;
};

QByteArray write(const Model& model);

std::vector<std::uint8_t> floats(const std::vector<float>& values);
std::vector<std::uint8_t> halves(const std::vector<std::uint16_t>& values);
std::vector<std::uint8_t> ints(const std::vector<std::int32_t>& values);

}  // namespace tinymodel
