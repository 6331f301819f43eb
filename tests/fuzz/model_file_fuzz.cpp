// Fuzz target for the model file reader: any bytes must parse without a crash,
// an out-of-bounds access or undefined behaviour, and the tree must build.
// Not part of the normal build. Build and run for a bounded time with:
//   clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     tests/fuzz/model_file_fuzz.cpp render/model_file.cpp foundation/matrix4.cpp -o model_file_fuzz
//   mkdir -p /tmp/model_corpus && ./model_file_fuzz -max_total_time=60 -max_len=8192 /tmp/model_corpus tests/fixtures/models/
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/model_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ModelFileData parsed = parseModelFile(text);
  std::string error;
  const std::vector<ModelTreeNode> tree = buildModelTree(parsed.blocks, &error, 32);
  // Every index must lie inside its block's vertex list and the arrays must agree.
  for (const ModelBlock& block : parsed.blocks) {
    const std::size_t vertices = block.positions.size() / 4;
    if (block.normals.size() != vertices * 3 || block.tangents.size() != vertices * 3 ||
        block.texCoords.size() != vertices * 2 || block.indices.size() % 3 != 0) {
      __builtin_trap();
    }
    for (std::uint32_t index : block.indices) {
      if (index >= vertices) __builtin_trap();
    }
  }
  for (const ModelTreeNode& root : tree) {
    if (root.block < 0 || static_cast<std::size_t>(root.block) >= parsed.blocks.size()) __builtin_trap();
  }
  return 0;
}
