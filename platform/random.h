#pragma once
#include <cstdint>
#include <random>

namespace kelmo {

// The program's one random sequence.
class Random {
 public:
  // Starts the sequence from a clock reading.
  void Randomize(double seed);
  // The next number of the sequence: uniform, 0 <= r < 1.
  double Rnd();

 private:
  std::mt19937_64 engine_{0};
};

}  // namespace kelmo
