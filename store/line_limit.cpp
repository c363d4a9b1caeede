#include "store/line_limit.h"

#include <string>
#include <vector>

namespace kelmo {

TextReader UpToOverlongLine(TextReader& in) {
  std::vector<std::string> lines;
  for (std::optional<std::string> line = in.ReadLine(); line && line->size() <= kLongestFileLine;
       line = in.ReadLine()) {
    lines.push_back(std::move(*line));
  }
  return TextReader(std::move(lines));
}

}  // namespace kelmo
