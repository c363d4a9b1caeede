#pragma once
#include <string_view>

namespace kelmo {

// Whether a file brought in from elsewhere (the page's upload) may replace the game's own:
// read by the game's readers, it must be understood whole, so that nothing in it is lost or
// read as something else.

// A saved-games file: a count of 0 to 10 and as many whole records, nothing after them.
bool SavedGamesUploadOk(std::string_view text);
// A top ten: ten places, each a name the table can hold and two numbers.
bool TopTenUploadOk(std::string_view text);

}  // namespace kelmo
