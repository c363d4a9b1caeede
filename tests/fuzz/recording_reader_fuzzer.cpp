/*
 * Hands each libFuzzer input unchanged to the recording reader's checks.
 */
#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzRecordingReader(data, size);
}
