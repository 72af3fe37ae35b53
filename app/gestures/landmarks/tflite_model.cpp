#include "gestures/landmarks/tflite_model.h"

#include <flatbuffers/flatbuffers.h>

#include <limits>

namespace {

// A table's field id N sits at vtable offset 4 + 2N.
constexpr flatbuffers::voffset_t tfliteField(int id) { return static_cast<flatbuffers::voffset_t>(4 + 2 * id); }

// The largest tensor the reader accepts, and the most elements all tensors computed at run time
// may hold together (XNNPACK allocates them all): far above what the hand models need.
constexpr std::size_t tfliteMaximumElements = std::size_t{1} << 24;
constexpr std::size_t tfliteMaximumComputedElements = std::size_t{1} << 26;
constexpr int tfliteMaximumRank = 6;

using TfliteIntVector = flatbuffers::Vector<std::int32_t>;

// Each wrapper verifies the fields the reader reads, as generated flatbuffer code would.
struct TfliteOptionsTable : flatbuffers::Table {
  // `sizes[i]` is the byte size of field i (0: a vector of int32).
  bool verifyFields(flatbuffers::Verifier& verifier, std::initializer_list<int> sizes) const {
    if (!VerifyTableStart(verifier)) return false;
    int id = 0;
    for (int size : sizes) {
      const auto field = tfliteField(id++);
      bool ok = true;
      if (size == 1) ok = VerifyField<std::int8_t>(verifier, field, 1);
      else if (size == 4) ok = VerifyField<std::int32_t>(verifier, field, 4);
      else ok = VerifyOffset(verifier, field) && verifier.VerifyVector(GetPointer<const TfliteIntVector*>(field));
      if (!ok) return false;
    }
    return verifier.EndTable();
  }
};

struct TfliteBufferTable : flatbuffers::Table {
  const flatbuffers::Vector<std::uint8_t>* data() const { return GetPointer<const flatbuffers::Vector<std::uint8_t>*>(tfliteField(0)); }
  std::uint64_t offset() const { return GetField<std::uint64_t>(tfliteField(1), 0); }
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyOffset(verifier, tfliteField(0)) && verifier.VerifyVector(data()) &&
           VerifyField<std::uint64_t>(verifier, tfliteField(1), 8) && VerifyField<std::uint64_t>(verifier, tfliteField(2), 8) &&
           verifier.EndTable();
  }
};

struct TfliteTensorTable : flatbuffers::Table {
  const TfliteIntVector* shape() const { return GetPointer<const TfliteIntVector*>(tfliteField(0)); }
  std::int8_t type() const { return GetField<std::int8_t>(tfliteField(1), 0); }
  std::uint32_t buffer() const { return GetField<std::uint32_t>(tfliteField(2), 0); }
  const flatbuffers::String* name() const { return GetPointer<const flatbuffers::String*>(tfliteField(3)); }
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyOffset(verifier, tfliteField(0)) && verifier.VerifyVector(shape()) &&
           VerifyField<std::int8_t>(verifier, tfliteField(1), 1) && VerifyField<std::uint32_t>(verifier, tfliteField(2), 4) &&
           VerifyOffset(verifier, tfliteField(3)) && verifier.VerifyString(name()) && verifier.EndTable();
  }
};

struct TfliteOperatorTable : flatbuffers::Table {
  std::uint32_t opcodeIndex() const { return GetField<std::uint32_t>(tfliteField(0), 0); }
  const TfliteIntVector* inputs() const { return GetPointer<const TfliteIntVector*>(tfliteField(1)); }
  const TfliteIntVector* outputs() const { return GetPointer<const TfliteIntVector*>(tfliteField(2)); }
  const TfliteOptionsTable* options() const { return GetPointer<const TfliteOptionsTable*>(tfliteField(4)); }
  // The options table's layout depends on the operation, so it is verified once the code is known.
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyField<std::uint32_t>(verifier, tfliteField(0), 4) &&
           VerifyOffset(verifier, tfliteField(1)) && verifier.VerifyVector(inputs()) && VerifyOffset(verifier, tfliteField(2)) &&
           verifier.VerifyVector(outputs()) && VerifyOffset(verifier, tfliteField(4)) && verifier.EndTable();
  }
};

struct TfliteOperatorCodeTable : flatbuffers::Table {
  std::int32_t code() const {
    // Older files keep the code in an int8 field, newer ones in an int32 field; the larger wins.
    const std::int32_t deprecated = GetField<std::int8_t>(tfliteField(0), 0);
    return std::max(deprecated, GetField<std::int32_t>(tfliteField(3), 0));
  }
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyField<std::int8_t>(verifier, tfliteField(0), 1) &&
           VerifyField<std::int32_t>(verifier, tfliteField(3), 4) && verifier.EndTable();
  }
};

struct TfliteSubgraphTable : flatbuffers::Table {
  const flatbuffers::Vector<flatbuffers::Offset<TfliteTensorTable>>* tensors() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<TfliteTensorTable>>*>(tfliteField(0));
  }
  const TfliteIntVector* inputs() const { return GetPointer<const TfliteIntVector*>(tfliteField(1)); }
  const TfliteIntVector* outputs() const { return GetPointer<const TfliteIntVector*>(tfliteField(2)); }
  const flatbuffers::Vector<flatbuffers::Offset<TfliteOperatorTable>>* operators() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<TfliteOperatorTable>>*>(tfliteField(3));
  }
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyOffset(verifier, tfliteField(0)) && verifier.VerifyVector(tensors()) &&
           verifier.VerifyVectorOfTables(tensors()) && VerifyOffset(verifier, tfliteField(1)) && verifier.VerifyVector(inputs()) &&
           VerifyOffset(verifier, tfliteField(2)) && verifier.VerifyVector(outputs()) && VerifyOffset(verifier, tfliteField(3)) &&
           verifier.VerifyVector(operators()) && verifier.VerifyVectorOfTables(operators()) && verifier.EndTable();
  }
};

struct TfliteModelTable : flatbuffers::Table {
  const flatbuffers::Vector<flatbuffers::Offset<TfliteOperatorCodeTable>>* codes() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<TfliteOperatorCodeTable>>*>(tfliteField(1));
  }
  const flatbuffers::Vector<flatbuffers::Offset<TfliteSubgraphTable>>* subgraphs() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<TfliteSubgraphTable>>*>(tfliteField(2));
  }
  const flatbuffers::Vector<flatbuffers::Offset<TfliteBufferTable>>* buffers() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<TfliteBufferTable>>*>(tfliteField(4));
  }
  bool Verify(flatbuffers::Verifier& verifier) const {
    return VerifyTableStart(verifier) && VerifyOffset(verifier, tfliteField(1)) && verifier.VerifyVector(codes()) &&
           verifier.VerifyVectorOfTables(codes()) && VerifyOffset(verifier, tfliteField(2)) && verifier.VerifyVector(subgraphs()) &&
           verifier.VerifyVectorOfTables(subgraphs()) && VerifyOffset(verifier, tfliteField(4)) && verifier.VerifyVector(buffers()) &&
           verifier.VerifyVectorOfTables(buffers()) && verifier.EndTable();
  }
};

std::vector<std::int32_t> tfliteInts(const TfliteIntVector* vector) {
  if (!vector) return {};
  return {vector->begin(), vector->end()};
}

// The field sizes of each known operation's options table (see TfliteOptionsTable::verifyFields).
bool verifyTfliteOptions(flatbuffers::Verifier& verifier, const TfliteOptionsTable* table, std::int32_t code) {
  if (!table) return true;
  switch (code) {
    case TfliteOperator::conv2d: return table->verifyFields(verifier, {1, 4, 4, 1, 4, 4});
    case TfliteOperator::depthwiseConv2d: return table->verifyFields(verifier, {1, 4, 4, 4, 1, 4, 4});
    case TfliteOperator::maxPool2d: return table->verifyFields(verifier, {1, 4, 4, 4, 4, 1});
    case TfliteOperator::fullyConnected: return table->verifyFields(verifier, {1, 1, 1, 1});
    case TfliteOperator::add: return table->verifyFields(verifier, {1, 1});
    case TfliteOperator::concatenation: return table->verifyFields(verifier, {4, 1});
    case TfliteOperator::reshape: return table->verifyFields(verifier, {0});
    case TfliteOperator::resizeBilinear: return table->verifyFields(verifier, {4, 4, 1, 1});
    case TfliteOperator::mean: return table->verifyFields(verifier, {1});
    default: return table->verifyFields(verifier, {});
  }
}

TfliteOptions readTfliteOptions(const TfliteOptionsTable* table, std::int32_t code) {
  TfliteOptions options;
  if (!table) return options;
  auto i8 = [table](int id, std::int8_t fallback) { return table->GetField<std::int8_t>(tfliteField(id), fallback); };
  auto i32 = [table](int id, std::int32_t fallback) { return table->GetField<std::int32_t>(tfliteField(id), fallback); };
  switch (code) {
    case TfliteOperator::conv2d:
      options.padding = static_cast<TflitePadding>(i8(0, 0));
      options.strideW = i32(1, 0), options.strideH = i32(2, 0), options.activation = i8(3, 0);
      options.dilationW = i32(4, 1), options.dilationH = i32(5, 1);
      break;
    case TfliteOperator::depthwiseConv2d:
      options.padding = static_cast<TflitePadding>(i8(0, 0));
      options.strideW = i32(1, 0), options.strideH = i32(2, 0), options.depthMultiplier = i32(3, 0);
      options.activation = i8(4, 0), options.dilationW = i32(5, 1), options.dilationH = i32(6, 1);
      break;
    case TfliteOperator::maxPool2d:
      options.padding = static_cast<TflitePadding>(i8(0, 0));
      options.strideW = i32(1, 0), options.strideH = i32(2, 0), options.filterW = i32(3, 0), options.filterH = i32(4, 0);
      options.activation = i8(5, 0);
      break;
    case TfliteOperator::fullyConnected: options.activation = i8(0, 0); break;
    case TfliteOperator::add: options.activation = i8(0, 0); break;
    case TfliteOperator::concatenation: options.axis = i32(0, 0), options.activation = i8(1, 0); break;
    case TfliteOperator::resizeBilinear: options.alignCorners = i8(2, 0) != 0, options.halfPixelCenters = i8(3, 0) != 0; break;
    case TfliteOperator::mean: options.keepDims = i8(0, 0) != 0; break;
    default: break;
  }
  return options;
}

bool tfliteFail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

std::size_t TfliteTensor::elementCount() const {
  std::size_t count = 1;
  for (std::int32_t dimension : shape) count *= static_cast<std::size_t>(dimension);
  return count;
}

std::size_t TfliteModel::elementSize(TfliteTensorType type) {
  switch (type) {
    case TfliteTensorType::float32: return 4;
    case TfliteTensorType::float16: return 2;
    case TfliteTensorType::int32: return 4;
    case TfliteTensorType::uint8: return 1;
    case TfliteTensorType::int64: return 8;
  }
  return 0;
}

std::optional<TfliteModel> TfliteModel::parse(const QByteArray& bytes, QString* error) {
  // Past 2 GiB a model keeps its buffers outside the flatbuffer, which this reader does not follow.
  if (bytes.size() < 8 || bytes.size() >= std::numeric_limits<std::int32_t>::max()) {
    tfliteFail(error, QStringLiteral("not a model file (size)"));
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  flatbuffers::Verifier verifier(data, static_cast<std::size_t>(bytes.size()));
  if (!flatbuffers::BufferHasIdentifier(data, "TFL3") || !verifier.VerifyBuffer<TfliteModelTable>("TFL3")) {
    tfliteFail(error, QStringLiteral("not a verifiable model file"));
    return std::nullopt;
  }
  const auto* root = flatbuffers::GetRoot<TfliteModelTable>(data);
  if (!root->subgraphs() || root->subgraphs()->size() == 0 || !root->buffers() || !root->codes()) {
    tfliteFail(error, QStringLiteral("the model has no subgraph, buffers or operator codes"));
    return std::nullopt;
  }
  TfliteModel model;
  model.bytes_ = bytes;
  for (const TfliteBufferTable* buffer : *root->buffers()) {
    if (buffer->offset() > 1) {
      tfliteFail(error, QStringLiteral("the model keeps a buffer outside the file's tables"));
      return std::nullopt;
    }
    BufferSpan span;
    if (const auto* content = buffer->data()) {
      span.offset = reinterpret_cast<const char*>(content->data()) - bytes.constData();
      span.size = static_cast<qsizetype>(content->size());
    }
    model.buffers_.push_back(span);
  }
  std::vector<std::int32_t> codes;
  for (const TfliteOperatorCodeTable* code : *root->codes()) codes.push_back(code->code());

  const TfliteSubgraphTable* graph = root->subgraphs()->Get(0);
  if (!graph->tensors() || !graph->operators()) {
    tfliteFail(error, QStringLiteral("the first subgraph has no tensors or operators"));
    return std::nullopt;
  }
  for (const TfliteTensorTable* tensor : *graph->tensors()) {
    TfliteTensor entry;
    entry.shape = tfliteInts(tensor->shape());
    entry.rawType = tensor->type();
    entry.type = static_cast<TfliteTensorType>(tensor->type());
    entry.buffer = tensor->buffer();
    if (tensor->name()) entry.name = tensor->name()->str();
    model.tensors_.push_back(std::move(entry));
  }
  for (const TfliteOperatorTable* op : *graph->operators()) {
    if (op->opcodeIndex() >= codes.size()) {
      tfliteFail(error, QStringLiteral("an operator names a missing operator code"));
      return std::nullopt;
    }
    TfliteOperation operation;
    operation.code = codes[op->opcodeIndex()];
    if (!verifyTfliteOptions(verifier, op->options(), operation.code)) {
      tfliteFail(error, QStringLiteral("an operator's options do not verify"));
      return std::nullopt;
    }
    operation.options = readTfliteOptions(op->options(), operation.code);
    operation.inputs = tfliteInts(op->inputs());
    operation.outputs = tfliteInts(op->outputs());
    model.operations_.push_back(std::move(operation));
  }
  model.inputs_ = tfliteInts(graph->inputs());
  model.outputs_ = tfliteInts(graph->outputs());

  // Every index and size is checked here once, so that nothing after this reads out of bounds.
  const auto tensorCount = static_cast<std::int32_t>(model.tensors_.size());
  auto validTensor = [tensorCount](std::int32_t index, bool optional) {
    return (optional && index == -1) || (index >= 0 && index < tensorCount);
  };
  std::size_t computedElements = 0;
  for (const TfliteTensor& tensor : model.tensors_) {
    if (tensor.buffer >= model.buffers_.size()) return tfliteFail(error, QStringLiteral("a tensor names a missing buffer")), std::nullopt;
    if (tensor.shape.size() > tfliteMaximumRank) return tfliteFail(error, QStringLiteral("a tensor has too many dimensions")), std::nullopt;
    std::size_t count = 1;
    for (std::int32_t dimension : tensor.shape) {
      if (dimension < 0) return tfliteFail(error, QStringLiteral("a tensor has a negative or unknown dimension")), std::nullopt;
      count *= static_cast<std::size_t>(dimension);
      if (count > tfliteMaximumElements) return tfliteFail(error, QStringLiteral("a tensor is too large")), std::nullopt;
    }
    const qsizetype size = model.buffers_[tensor.buffer].size;
    if (size == 0) computedElements += count;
    if (computedElements > tfliteMaximumComputedElements)
      return tfliteFail(error, QStringLiteral("the model's computed tensors are too large")), std::nullopt;
    // A type no operation here uses is left to the graph builder, which refuses it.
    if (tensor.rawType < 0 || tensor.rawType > 4) continue;
    if (size != 0 && static_cast<std::size_t>(size) != count * elementSize(tensor.type))
      return tfliteFail(error, QStringLiteral("a tensor's buffer does not match its shape")), std::nullopt;
  }
  for (const TfliteOperation& operation : model.operations_) {
    for (std::int32_t index : operation.inputs)
      if (!validTensor(index, true)) return tfliteFail(error, QStringLiteral("an operator names a missing tensor")), std::nullopt;
    for (std::int32_t index : operation.outputs)
      if (!validTensor(index, false)) return tfliteFail(error, QStringLiteral("an operator names a missing tensor")), std::nullopt;
  }
  for (const auto* list : {&model.inputs_, &model.outputs_})
    for (std::int32_t index : *list)
      if (!validTensor(index, false)) return tfliteFail(error, QStringLiteral("the graph names a missing tensor")), std::nullopt;
  if (model.inputs_.empty() || model.outputs_.empty()) return tfliteFail(error, QStringLiteral("the graph has no inputs or outputs")), std::nullopt;
  return model;
}

QByteArrayView TfliteModel::constantData(std::int32_t tensor) const {
  if (tensor < 0 || static_cast<std::size_t>(tensor) >= tensors_.size()) return {};
  const BufferSpan& span = buffers_[tensors_[static_cast<std::size_t>(tensor)].buffer];
  return QByteArrayView(bytes_.constData() + span.offset, span.size);
}

std::size_t TfliteModel::operationCount(std::int32_t code) const {
  std::size_t count = 0;
  for (const TfliteOperation& operation : operations_) count += operation.code == code ? 1 : 0;
  return count;
}
