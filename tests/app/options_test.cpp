/*
 * Holds the command-line parser to tables of lines. Each line is split into words and parsed; an
 * accepted one must give an empty error and exactly the expected options, a refused one an error
 * holding a given phrase. Further tests pin the defaults, parse twice in a row, and look into the
 * help and version texts.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelmo {
namespace {

// Splits at spaces behind a leading program name, as argv would have it: "--scale 1" gives
// "kelmo", "--scale", "1". Runs of spaces give no empty words and there is no quoting, so a case
// can pass an empty value only with an equals sign, as "--scale=" does.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words{"kelmo"};
  std::string word;
  // The added space ends the last word, which would otherwise never be pushed.
  for (char c : line + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A command line and what it must give: the options, changed from the defaults by `set`.
struct Good {
  std::string line;
  // Applied to a fresh Options, so a function that does nothing expects the plain defaults.
  std::function<void(Options&)> set;
};

// Compares field by field so that a failure shows which option differs, and one mismatch does not
// hide the next. A field added to Options goes unchecked by the table until it is added here too.
void ExpectSame(const Options& got, const Options& want) {
  EXPECT_EQ(got.help, want.help);
  EXPECT_EQ(got.version, want.version);
  EXPECT_EQ(got.fullscreen, want.fullscreen);
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.mute, want.mute);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.palette, want.palette);
  EXPECT_EQ(got.dir, want.dir);
  EXPECT_EQ(got.userDir, want.userDir);
  EXPECT_EQ(got.record, want.record);
  EXPECT_EQ(got.replay, want.replay);
  EXPECT_EQ(got.headless, want.headless);
  EXPECT_EQ(got.screenshot, want.screenshot);
}

TEST(CommandLine, EachOptionSetsWhatItNames) {
  const Good cases[] = {
      {"", [](Options&) {}},
      {"--fullscreen", [](Options& o) { o.fullscreen = true; }},
      {"--scale 1", [](Options& o) { o.scale = 1; }},
      {"--scale 8", [](Options& o) { o.scale = 8; }},
      {"--scale=3", [](Options& o) { o.scale = 3; }},
      {"--mute", [](Options& o) { o.mute = true; }},
      {"--volume 0", [](Options& o) { o.volume = 0; }},
      {"--volume 100", [](Options& o) { o.volume = 100; }},
      {"--volume=7", [](Options& o) { o.volume = 7; }},
      {"--palette standard", [](Options&) {}},
      {"--palette contrast", [](Options& o) { o.palette = DisplayPalette::kContrast; }},
      {"--dir some/where", [](Options& o) { o.dir = "some/where"; }},
      {"--user-dir", [](Options& o) { o.userDir = true; }},
      {"--record game.rec", [](Options& o) { o.record = "game.rec"; }},
      {"--replay game.rec", [](Options& o) { o.replay = "game.rec"; }},
      {"--replay game.rec --headless --screenshot end.png",
       [](Options& o) {
         // Headless and screenshot are accepted here because replay stands with them; each alone
         // is among the refused lines below.
         o.replay = "game.rec";
         o.headless = true;
         o.screenshot = "end.png";
       }},
      {"--replay game.rec --dir copies",
       [](Options& o) {
         o.replay = "game.rec";
         o.dir = "copies";
       }},
      // The options that go only with --replay may come before it.
      {"--headless --replay game.rec",
       [](Options& o) {
         o.headless = true;
         o.replay = "game.rec";
       }},
      {"--fullscreen --scale 2 --mute --volume 55 --palette contrast --user-dir",
       [](Options& o) {
         o.fullscreen = true;
         o.scale = 2;
         o.mute = true;
         o.volume = 55;
         o.palette = DisplayPalette::kContrast;
         o.userDir = true;
       }},
      // GNU style: a long option may be cut short where that leaves it unique.
      {"--full --vol 9 --rec=a.rec --pal contrast",
       [](Options& o) {
         // In "--rec=a.rec" only the part before the equals sign is the shortened name; the rest
         // is the value.
         o.fullscreen = true;
         o.volume = 9;
         o.record = "a.rec";
         o.palette = DisplayPalette::kContrast;
       }},
      {"--hea --rep game.rec --sca 2 --scr end.png",
       [](Options& o) {
         // These are cut as short as they can be: "--he" would also fit --help, "--re" --record
         // and "--sc" both --scale and --screenshot, while one more letter settles each.
         o.headless = true;
         o.replay = "game.rec";
         o.scale = 2;
         o.screenshot = "end.png";
       }},
      {"--", [](Options&) {}},
      {"--mute --", [](Options& o) { o.mute = true; }},
      {"--help", [](Options& o) { o.help = true; }},
      {"-h", [](Options& o) { o.help = true; }},
      {"--version", [](Options& o) { o.version = true; }},
      {"-V", [](Options& o) { o.version = true; }},
      // --help wins over what else is wrong about the combination.
      {"--headless --help",
       [](Options& o) {
         // Help does not wipe what was read before it: headless stays set although no replay came
         // with it.
         o.headless = true;
         o.help = true;
       }},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE("kelmo " + c.line);
    const ParsedCommandLine parsed = ParseCommandLine(Words(c.line));
    // An empty error is how the parser reports success.
    EXPECT_EQ(parsed.error, "");
    Options want;
    c.set(want);
    ExpectSame(parsed.options, want);
  }
}

// Pins the default values themselves. The table above compares with a default Options on both
// sides, so it would not notice a default that changed.
TEST(CommandLine, NoOptionPlaysAsAlways) {
  const Options o = ParseCommandLine({"kelmo"}).options;
  EXPECT_EQ(o.scale, 0) << "the largest window that fits";
  EXPECT_EQ(o.volume, 40);
  EXPECT_EQ(o.palette, DisplayPalette::kStandard);
  // For the options holding a path this asks whether one was given at all, not what it is.
  EXPECT_FALSE(o.dir || o.userDir || o.record || o.replay || o.fullscreen || o.mute);
}

// Each kind of wrong command line, and a word the complaint must hold.
TEST(CommandLine, WrongCommandLinesAreRefusedSayingWhy) {
  // The phrase need only occur somewhere in the error, so once a case has shown the full sentence,
  // later ones give just the part that differs, such as "not '9'". In "--scale -1" the second word
  // must be taken as the value and not as an option, or the complaint would be a different one.
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"-x", "unknown option '-x'"},
      {"--s 2", "option '--s' is ambiguous; possibilities: '--scale' '--screenshot'"},
      {"--re=a.rec", "option '--re' is ambiguous; possibilities: '--record' '--replay'"},
      {"--he", "option '--he' is ambiguous; possibilities: '--help' '--headless'"},
      {"--full=yes", "option '--fullscreen' takes no value"},
      {"--scale", "'--scale' needs a value"},
      {"--volume", "'--volume' needs a value"},
      {"--palette", "'--palette' needs a value"},
      {"--dir", "'--dir' needs a value"},
      {"--record", "'--record' needs a value"},
      {"--replay", "'--replay' needs a value"},
      {"--screenshot", "'--screenshot' needs a value"},
      {"--scale 0", "--scale takes a whole number from 1 to 8, not '0'"},
      {"--scale 9", "not '9'"},
      {"--scale 2x", "not '2x'"},
      {"--scale -1", "not '-1'"},
      {"--scale=", "not ''"},
      {"--volume -1", "--volume takes a whole number from 0 to 100, not '-1'"},
      {"--volume 101", "not '101'"},
      {"--volume 4.5", "not '4.5'"},
      {"--palette x", "--palette is 'standard' or 'contrast', not 'x'"},
      {"--palette Contrast", "not 'Contrast'"},
      {"--dir=", "--dir takes a directory"},
      {"stray", "unexpected argument 'stray'"},
      {"--mute stray", "unexpected argument 'stray'"},
      // After "--" nothing is an option, and this game takes no other words.
      {"-- stray", "unexpected argument 'stray'"},
      {"--mute -- --scale", "unexpected argument '--scale'"},
      {"--fullscreen=yes", "option '--fullscreen' takes no value"},
      {"--headless", "--headless goes only with --replay"},
      {"--screenshot end.png", "--screenshot goes only with --replay"},
      {"--dir a --user-dir", "--dir and --user-dir do not go together"},
      {"--record a.rec --replay b.rec", "--record and --replay do not go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("kelmo ") + c.line);
    const ParsedCommandLine parsed = ParseCommandLine(Words(c.line));
    // The whole error is printed on failure, since the phrase alone would not show what came
    // instead.
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
  }
}

TEST(CommandLine, ParsingAgainStartsAfresh) {
  // getopt keeps its place between calls; a second parse must not carry on from the first.
  ASSERT_NE(ParseCommandLine(Words("--mute stray")).error, "");
  // Here "--mute" is the first word after the program name, which the earlier parse had already
  // passed; a scan resumed from there would leave mute unset.
  const ParsedCommandLine again = ParseCommandLine(Words("--mute"));
  EXPECT_EQ(again.error, "");
  EXPECT_TRUE(again.options.mute);
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheProgram) {
  const std::string usage = UsageText();
  // Options that take a value are looked up together with their placeholder, so the help must show
  // both. "Print Screen" is no option, but the help must mention it as well.
  for (const char* option :
       {"--fullscreen", "--scale N", "--mute", "--volume N", "--palette NAME", "--dir DIR",
        "--user-dir", "--record FILE", "--replay FILE", "--headless", "--screenshot PNG", "--help",
        "--version", "Print Screen"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Built from the constant, so the help has to follow when the default volume changes.
  EXPECT_NE(usage.find("(default " + std::to_string(Options::kDefaultVolume) + ")"),
            std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this line.
  EXPECT_EQ(usage.rfind("Usage: kelmo [OPTION]...\n", 0), 0u);
  EXPECT_EQ(ShortUsage().rfind("Usage: kelmo [OPTION]...\n", 0), 0u);
  EXPECT_NE(ShortUsage().find("kelmo --help"), std::string::npos);
  // Compared whole, so a new version number has to be entered here too.
  EXPECT_EQ(VersionText(), "kelmo 1.0.0");
}

}  // namespace
}  // namespace kelmo
