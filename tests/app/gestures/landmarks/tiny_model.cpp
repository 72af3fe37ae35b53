#include "tiny_model.h"

#include <flatbuffers/flatbuffers.h>

#include <cstring>
#include <map>

namespace tinymodel {

namespace {

using TableOffset = flatbuffers::Offset<flatbuffers::Table>;
constexpr flatbuffers::voffset_t slot(int id) { return static_cast<flatbuffers::voffset_t>(4 + 2 * id); }

template <typename T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> floats(const std::vector<float>& values) { return bytesOf(values); }
std::vector<std::uint8_t> halves(const std::vector<std::uint16_t>& values) { return bytesOf(values); }
std::vector<std::uint8_t> ints(const std::vector<std::int32_t>& values) { return bytesOf(values); }

QByteArray write(const Model& model) {
  flatbuffers::FlatBufferBuilder fbb;
  fbb.ForceDefaults(true);
  std::vector<TableOffset> buffers;
  {
    const auto start = fbb.StartTable();
    buffers.push_back(TableOffset(fbb.EndTable(start)));  // buffer 0 is empty by convention
  }
  std::vector<TableOffset> tensors;
  for (const Tensor& tensor : model.tensors) {
    std::uint32_t buffer = 0;
    if (!tensor.data.empty()) {
      fbb.ForceVectorAlignment(tensor.data.size(), 1, 16);
      const auto data = fbb.CreateVector(tensor.data);
      const auto start = fbb.StartTable();
      fbb.AddOffset(slot(0), data);
      buffer = static_cast<std::uint32_t>(buffers.size());
      buffers.push_back(TableOffset(fbb.EndTable(start)));
    }
    if (tensor.bufferOverride >= 0) buffer = static_cast<std::uint32_t>(tensor.bufferOverride);
    const auto shape = fbb.CreateVector(tensor.shape);
    const auto start = fbb.StartTable();
    fbb.AddOffset(slot(0), shape);
    fbb.AddElement<std::int8_t>(slot(1), tensor.type, 0);
    fbb.AddElement<std::uint32_t>(slot(2), buffer, 0);
    tensors.push_back(TableOffset(fbb.EndTable(start)));
  }
  std::map<std::int32_t, std::uint32_t> codeIndex;
  std::vector<TableOffset> codes;
  std::vector<TableOffset> operations;
  for (const Operation& operation : model.operations) {
    if (!codeIndex.contains(operation.code)) {
      const auto start = fbb.StartTable();
      fbb.AddElement<std::int8_t>(slot(0), static_cast<std::int8_t>(std::min(operation.code, 127)), 0);
      fbb.AddElement<std::int32_t>(slot(3), operation.code, 0);
      codeIndex[operation.code] = static_cast<std::uint32_t>(codes.size());
      codes.push_back(TableOffset(fbb.EndTable(start)));
    }
    const auto optionsStart = fbb.StartTable();
    for (const Option& option : operation.options) {
      if (option.size == 1) fbb.AddElement<std::int8_t>(slot(option.field), static_cast<std::int8_t>(option.value), 0);
      else fbb.AddElement<std::int32_t>(slot(option.field), option.value, 0);
    }
    const TableOffset options(fbb.EndTable(optionsStart));
    const auto inputs = fbb.CreateVector(operation.inputs);
    const auto outputs = fbb.CreateVector(operation.outputs);
    const auto start = fbb.StartTable();
    fbb.AddElement<std::uint32_t>(slot(0), codeIndex[operation.code], 0);
    fbb.AddOffset(slot(1), inputs);
    fbb.AddOffset(slot(2), outputs);
    fbb.AddElement<std::uint8_t>(slot(3), 1, 0);
    fbb.AddOffset(slot(4), options);
    operations.push_back(TableOffset(fbb.EndTable(start)));
  }
  const auto tensorVector = fbb.CreateVector(tensors);
  const auto inputVector = fbb.CreateVector(model.inputs);
  const auto outputVector = fbb.CreateVector(model.outputs);
  const auto operationVector = fbb.CreateVector(operations);
  const auto graphStart = fbb.StartTable();
  fbb.AddOffset(slot(0), tensorVector);
  fbb.AddOffset(slot(1), inputVector);
  fbb.AddOffset(slot(2), outputVector);
  fbb.AddOffset(slot(3), operationVector);
  const TableOffset graph(fbb.EndTable(graphStart));
  const auto codeVector = fbb.CreateVector(codes);
  const auto graphVector = fbb.CreateVector(std::vector<TableOffset>{graph});
  const auto bufferVector = fbb.CreateVector(buffers);
  const auto rootStart = fbb.StartTable();
  fbb.AddElement<std::uint32_t>(slot(0), 3, 0);
  fbb.AddOffset(slot(1), codeVector);
  fbb.AddOffset(slot(2), graphVector);
  fbb.AddOffset(slot(4), bufferVector);
  fbb.Finish(TableOffset(fbb.EndTable(rootStart)), "TFL3");
  return QByteArray(reinterpret_cast<const char*>(fbb.GetBufferPointer()), static_cast<qsizetype>(fbb.GetSize()));
}

}  // namespace tinymodel
