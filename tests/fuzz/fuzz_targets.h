#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The two file readers, fed arbitrary bytes as the file's contents. Each aborts when the
// game would lose or corrupt a file, or misread what it wrote itself.
int FuzzSavedGames(const std::uint8_t* data, std::size_t size);
int FuzzTopTen(const std::uint8_t* data, std::size_t size);

// The same readers alone, in memory, against a second reading of the format; each aborts on
// any difference, or when what it writes does not read back the same.
int FuzzSavedGamesReader(const std::uint8_t* data, std::size_t size);
int FuzzTopTenReader(const std::uint8_t* data, std::size_t size);

// The recording's reader: what it takes it writes back the same and within its bounds.
int FuzzRecordingReader(const std::uint8_t* data, std::size_t size);

// A target's own check: where it fails, it says what and aborts, so libFuzzer keeps the input.
#define CHECK(cond)                                                                 \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)
