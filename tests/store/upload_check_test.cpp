#include "store/upload_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

namespace kelmo {
namespace {

// A saved game's record: its description and 30 number lines.
std::string Record(const std::string& description) {
  std::string r = description + "\r\n";
  for (int i = 1; i <= 30; ++i) r += " 1 \r\n";
  return r;
}

std::string TopTen() {
  std::string t;
  for (int i = 1; i <= 10; ++i) t += "ANNA\r\n 100 \r\n 3 \r\n";
  return t;
}

TEST(SavedGamesUpload, TakesOnlyAWholeFile) {
  EXPECT_TRUE(SavedGamesUploadOk("0\r\n"));
  EXPECT_TRUE(SavedGamesUploadOk(" 2 \r\n" + Record("one") + Record("two")));
  EXPECT_TRUE(SavedGamesUploadOk(""));  // the game reads an empty file as no games
  EXPECT_FALSE(SavedGamesUploadOk(" 2 \r\n" + Record("one")));                    // cut short
  EXPECT_FALSE(SavedGamesUploadOk(" 1 \r\n" + Record("one") + "more\r\n"));       // trailing
  EXPECT_FALSE(SavedGamesUploadOk(" 11 \r\n"));                                   // too many
  EXPECT_FALSE(SavedGamesUploadOk(std::string(Files::kMostBytesRead + 1, ' ')));  // too big
}

TEST(TopTenUpload, TakesTenPlacesOfANameAndTwoNumbers) {
  EXPECT_TRUE(TopTenUploadOk(TopTen()));
  std::string erased;
  for (int i = 1; i <= 10; ++i) erased += " \r\n 0 \r\n 0 \r\n";
  EXPECT_TRUE(TopTenUploadOk(erased));
  const std::string top = TopTen();
  EXPECT_FALSE(TopTenUploadOk(top.substr(0, top.size() - 5)));  // the last place cut short
  EXPECT_FALSE(TopTenUploadOk(top + "ANNA\r\n"));               // something after the ten
  std::string word = top;
  word.replace(word.find(" 100 "), 5, "many");  // a score that is no number
  EXPECT_FALSE(TopTenUploadOk(word));
  std::string longName = top;
  longName.replace(0, 4, std::string(16, 'A'));  // longer than the table's names
  EXPECT_FALSE(TopTenUploadOk(longName));
  EXPECT_FALSE(TopTenUploadOk(""));
}

}  // namespace
}  // namespace kelmo
