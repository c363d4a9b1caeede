/*
 * Copies a reader's leading lines into a new reader, stopping at the first overlong one.
 */
#include "store/line_limit.h"

#include <string>
#include <vector>

#include "platform/number_format.h"

namespace kelmo {

bool WritesOnOneLine(double v) { return FormatNumber(v).size() <= kLongestFileLine; }

TextReader UpToOverlongLine(TextReader& in, bool* overlong) {
  std::vector<std::string> lines;
  std::optional<std::string> line = in.ReadLine();
  for (; line && line->size() <= kLongestFileLine; line = in.ReadLine()) {
    lines.push_back(std::move(*line));
  }
  // A line still held here ended the loop by its length; at the end of input there is none.
  if (overlong) *overlong = line.has_value();
  return TextReader(std::move(lines));
}

}  // namespace kelmo
