#pragma once
#include <cstddef>
#include <cstdint>

// The two file readers, fed arbitrary bytes as the file's contents. Each aborts when the
// game would lose or corrupt a file, or misread what it wrote itself.
int FuzzSavedGames(const std::uint8_t* data, std::size_t size);
int FuzzTopTen(const std::uint8_t* data, std::size_t size);
