#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;

TEST(Keyboard, QueueKeepsOrderAndDropsKeysWhenFull) {
  Harness h;
  Keyboard& k = h.platform.keyboard;
  for (std::size_t i = 0; i < Keyboard::kQueueCapacity + 3; ++i) k.Press(std::to_string(i));
  EXPECT_EQ(k.Presses(), Keyboard::kQueueCapacity + 3);
  for (std::size_t i = 0; i < Keyboard::kQueueCapacity; ++i)
    ASSERT_EQ(k.PollKey(), std::to_string(i));
  EXPECT_EQ(k.PollKey(), "");
  k.Press(keys::kUp);
  EXPECT_EQ(k.PollKey(), keys::kUp);
}

TEST(Keyboard, EmptyingTheQueueDoesNotEatTheNextScriptedKey) {
  Harness h;
  h.platform.keyboard.Press("old");
  h.backend.Type("new");
  std::string got;
  ASSERT_EQ(h.Run([&](Game& g) {
    FlushKeys(g);
    got = WaitKey(g);
  }),
            Ended::kReturned);
  EXPECT_EQ(got, "new");
}

struct LineCase {
  const char* name;
  std::vector<std::string> typed;  // Enter is added
  bool asTyped;
  std::string result;
  std::string shown;  // row 5 from column 1, as long as this text
};

std::vector<std::string> Chars(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) out.emplace_back(1, c);
  return out;
}

TEST(Keyboard, ReadLineEditsAndEchoesAfterThePrompt) {
  // The prompt takes 6 columns, which leaves 74 for the text.
  const std::string rest(74, 'w');
  std::vector<std::string> tooLong = Chars(rest + "xyz");
  std::vector<std::string> tooLongThenBack = tooLong;
  tooLongThenBack.insert(tooLongThenBack.end(), {keys::kBackspace, "v"});
  const LineCase cases[] = {
      {"plain", Chars("Bob"), false, "Bob", "Name? Bob   "},
      {"backspace removes the last and wipes its cell",
       {"a", "b", keys::kBackspace, "c"},
       false,
       "ac",
       "Name? ac    "},
      {"backspace on nothing leaves the prompt",
       {keys::kBackspace, keys::kBackspace, "x"},
       false,
       "x",
       "Name? x  "},
      {"only printable keys are taken",
       {"a", keys::kEscape, keys::kUp, "\t", std::string(1, '\0'), "\x7f", "~", " "},
       true,
       "a~ ",
       "Name? a~   "},
      {"spaces trimmed", Chars("  Ann Lee  "), false, "Ann Lee", "Name?   Ann Lee    "},
      {"as typed keeps spaces, commas and quotes", Chars(" a, \"b\" "), true, " a, \"b\" ",
       "Name?  a, \"b\" "},
      {"no further than the end of the row", tooLong, true, rest, "Name? " + rest},
      {"room again after a backspace", tooLongThenBack, true, std::string(73, 'w') + "v",
       "Name? " + std::string(73, 'w') + "v"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    for (const std::string& k : c.typed) h.backend.Type(k);
    h.backend.Type(keys::kEnter);
    h.platform.video.Locate(5, 1);
    std::string got;
    ASSERT_EQ(h.Run([&](Game& g) { got = g.keyboard.ReadLine("Name? ", c.asTyped); }),
              Ended::kReturned);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(h.Row(5, 1, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(h.Row(6), std::string(80, ' '));
    EXPECT_TRUE(h.backend.ScriptDone());
  }
}

TEST(Keyboard, ReadLineFromColumnSeventyTakesElevenCharacters) {
  // On the last row too, where the cursor cannot move on to a next one.
  for (const int row : {5, 30}) {
    SCOPED_TRACE(row);
    Harness h;
    h.backend.TypeText("abcdefghijklmnopqrst\r");
    h.platform.video.Locate(row, 70);
    std::string got;
    ASSERT_EQ(h.Run([&](Game& g) { got = g.keyboard.ReadLine("", true); }), Ended::kReturned);
    EXPECT_EQ(got, "abcdefghijk");
    EXPECT_EQ(h.Row(row), std::string(69, ' ') + "abcdefghijk");
    if (row < 30) {
      EXPECT_EQ(h.Row(row + 1), std::string(80, ' '));
    }
  }
}

TEST(Keyboard, ReadLineEchoesInTheTextColourAndLeavesTheCursorAfterIt) {
  Harness h;
  h.backend.TypeText("hi");
  h.backend.Type(keys::kEnter);
  h.platform.video.SetTextColour(12);
  h.platform.video.Locate(7, 10);
  ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine(">", false); }), Ended::kReturned);
  EXPECT_EQ(h.CellColour(7, 11), 12);
  EXPECT_EQ(h.CellColour(7, 12), 12);
  EXPECT_EQ(h.platform.video.CursorRow(), 7);
  EXPECT_EQ(h.platform.video.CursorColumn(), 13);
}

TEST(Keyboard, ReadLineBackspaceFindsACharacterOnThePreviousRow) {
  Harness h;
  h.backend.TypeText("ab");
  h.backend.Type(keys::kBackspace);
  h.backend.Type(keys::kBackspace);
  h.backend.Type(keys::kEnter);
  h.platform.video.Locate(3, 79);
  ASSERT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("?", true); }), Ended::kReturned);
  EXPECT_EQ(h.Row(3, 79, 2), "? ");
  EXPECT_EQ(h.Row(4, 1, 2), "  ");
  EXPECT_EQ(h.platform.video.CursorRow(), 3);
  EXPECT_EQ(h.platform.video.CursorColumn(), 80);
}

TEST(Keyboard, ReadLineWithoutEnterEndsWithTheScript) {
  Harness h;
  h.backend.waitBound = 2;
  h.backend.TypeText("abc");
  EXPECT_EQ(h.Run([](Game& g) { g.keyboard.ReadLine("", false); }), Ended::kScriptEnded);
}

}  // namespace
}  // namespace kelmo
