/*
 * Turns the argument list into Options or a single error message, and words the usage and version
 * texts. ParseCommandLine hands getopt_long a writable copy of the arguments, stores each option
 * as it arrives and returns at the first one that is wrong. Which options need or exclude one
 * another is checked only after the loop, so their order on the command line does not matter.
 * getopt keeps its place and its results in globals, so two parses must not run at the same time.
 */
#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <sstream>
#include <string_view>

#include "app/data_dir.h"
#include "platform/system_file.h"

namespace kelmo {

namespace {

// -h and --help share one value, as do -V and --version, so each pair reaches one case. The rest
// start at 256, above any character, so they cannot clash with a short option or with the 1, ':'
// and '?' that getopt_long returns.
enum Option {
  kHelp = 'h',
  kVersion = 'V',
  kFullscreen = 256,
  kScale,
  kMute,
  kVolume,
  kDir,
  kUserDir,
  kPalette,
  kRecord,
  kReplay,
  kHeadless,
  kScreenshot,
};

// The null third field makes getopt_long return the fourth, the Option value. The last entry, with
// its null name, ends the table both for getopt_long and for the loop in LongOptionComplaint.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"scale", required_argument, nullptr, kScale},
    {"mute", no_argument, nullptr, kMute},
    {"volume", required_argument, nullptr, kVolume},
    {"dir", required_argument, nullptr, kDir},
    {"user-dir", no_argument, nullptr, kUserDir},
    {"palette", required_argument, nullptr, kPalette},
    {"record", required_argument, nullptr, kRecord},
    {"replay", required_argument, nullptr, kReplay},
    {"headless", no_argument, nullptr, kHeadless},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {nullptr, 0, nullptr, 0},
};

// A whole number from `low` to `high`, written as nothing else.
std::optional<int> WholeNumber(const char* text, int low, int high) {
  const std::string_view s(text);
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars skips no spaces, takes no '+' and stops at the first character that does not fit:
  // "4x" leaves `end` before the 'x' and is refused. A number too large for int comes back as an
  // error, not as a wrapped value.
  if (error != std::errc() || end != s.data() + s.size() || s.empty() || value < low ||
      value > high)
    return std::nullopt;
  return value;
}

// What is wrong with a long option getopt refused without a value missing: `arg` is the word
// as given ("--re", "--fullscreen=yes"). Like getopt's own complaints, an abbreviation that
// fits several options names them all.
std::string LongOptionComplaint(const std::string& arg) {
  // The part between the dashes and the '=': "--scale=3" gives "scale". Without an '=' the count
  // is npos - 2, still longer than any word, so the rest is taken.
  const std::string name = arg.substr(2, arg.find('=') - 2);
  std::vector<const option*> fits;
  for (const option* o = kLongOptions; o->name; ++o) {
    // An exact name settles it, even if longer names begin the same way.
    if (o->name == name) {
      fits = {o};
      break;
    }
    // An empty name, as in "--=x", is a prefix of every option and would otherwise list the whole
    // table.
    if (!name.empty() && std::string_view(o->name).starts_with(name)) fits.push_back(o);
  }
  // "--re" fits both record and replay, so both are named.
  if (fits.size() > 1) {
    std::string complaint = "option '--" + name + "' is ambiguous; possibilities:";
    for (const option* o : fits) complaint += std::string(" '--") + o->name + "'";
    return complaint;
  }
  // Only a value given to an option that takes none is left.
  if (fits.size() == 1 && arg.find('=') != std::string::npos && fits[0]->has_arg == no_argument)
    return std::string("option '--") + fits[0]->name + "' takes no value";
  return "unknown option '" + arg + "'";
}

// A path option's value: not empty.
bool PathValue(const char* text, std::optional<std::filesystem::path>& to) {
  // "--dir=" satisfies getopt's demand for a value but leaves the text empty, so that is caught
  // here and the caller words the error.
  if (!*text) return false;
  to = PathFromUtf8(text);
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;
  std::vector<std::string> copies = arguments;
  // getopt_long takes the first word for the program's name and skips it, so an empty list is
  // given one.
  if (copies.empty()) copies.emplace_back("kelmo");
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  // These pointers lead into the strings of `copies`, which must therefore not grow, shrink or be
  // reassigned until parsing is over.
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  // getopt keeps its place in globals: start over, and let us word the complaints.
  optind = 0;
  opterr = 0;
  // Returns a copy of `parsed` in which the options stored before the error are still set, so a
  // caller has to look at `error` first.
  auto fail = [&](std::string what) {
    parsed.error = std::move(what);
    return parsed;
  };
  // A repeated option overwrites its earlier value: "--scale 2 --scale 3" leaves 3. Every value is
  // still checked as it comes, so "--scale 9 --scale 3" fails.
  for (;;) {
    int index = -1;
    // '-' first: arguments are taken in order, a stray one comes back as 1.
    const int c = getopt_long(argc, argv.data(), "-:hV", kLongOptions, &index);
    if (c == -1) break;
    const std::string name = index >= 0 ? std::string("--") + kLongOptions[index].name : "";
    switch (c) {
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      case kFullscreen: o.fullscreen = true; break;
      case kScale:
        // 0 is refused although Options uses it: there it means that no scale was asked for.
        if (auto n = WholeNumber(optarg, 1, 8)) {
          o.scale = *n;
          break;
        }
        return fail("--scale takes a whole number from 1 to 8, not '" + std::string(optarg) + "'");
      case kMute: o.mute = true; break;
      case kVolume:
        if (auto n = WholeNumber(optarg, 0, 100)) {
          o.volume = *n;
          break;
        }
        return fail("--volume takes a whole number from 0 to 100, not '" + std::string(optarg) +
                    "'");
      case kDir:
        if (!PathValue(optarg, o.dir)) return fail("--dir takes a directory");
        break;
      case kUserDir: o.userDir = true; break;
      case kPalette:
        // Matched whole and by case: "Contrast" or "con" is refused, though option names
        // themselves may be shortened.
        if (std::string_view(optarg) == "standard") {
          o.palette = DisplayPalette::kStandard;
        } else if (std::string_view(optarg) == "contrast") {
          o.palette = DisplayPalette::kContrast;
        } else {
          return fail("--palette is 'standard' or 'contrast', not '" + std::string(optarg) + "'");
        }
        break;
      case kRecord:
        if (!PathValue(optarg, o.record)) return fail("--record takes a file");
        break;
      case kReplay:
        if (!PathValue(optarg, o.replay)) return fail("--replay takes a file");
        break;
      case kHeadless: o.headless = true; break;
      case kScreenshot:
        if (!PathValue(optarg, o.screenshot)) return fail("--screenshot takes a file");
        break;
      case 1: return fail("unexpected argument '" + std::string(optarg) + "'");
      case ':': {
        // optind has already moved past the word that lacks its value, so that word is the one
        // before.
        const std::string opt = argv[optind - 1];
        // A word with a value cannot lack one: MinGW's getopt says ':' for a value given to an
        // option that takes none, where glibc's says '?'.
        if (opt.rfind("--", 0) == 0 && opt.find('=') != std::string::npos)
          return fail(LongOptionComplaint(opt));
        return fail("option '" + opt + "' needs a value");
      }
      default: {
        const std::string opt = argv[optind - 1];
        if (opt.rfind("--", 0) == 0) return fail(LongOptionComplaint(opt));
        if (optopt && optopt != '?')
          return fail(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        return fail("unknown option '" + opt + "'");
      }
    }
  }
  // getopt stops at "--" and leaves what follows, which is as stray as before it.
  if (optind < argc) return fail("unexpected argument '" + std::string(argv[optind]) + "'");
  // Asking for help or the version wins over the conflicts below: "--help --headless" shows the
  // help. Errors found in the loop have already returned, so "--help --scale 9" is still refused.
  if (o.help || o.version) return parsed;
  // Only the first broken rule is reported: --headless and --screenshot without --replay complain
  // of --headless alone.
  if (o.headless && !o.replay) return fail("--headless goes only with --replay");
  if (o.screenshot && !o.replay) return fail("--screenshot goes only with --replay");
  if (o.record && o.replay) return fail("--record and --replay do not go together");
  if (o.dir && o.userDir) return fail("--dir and --user-dir do not go together");
  return parsed;
}

std::string VersionText() { return std::string("kelmo ") + KELMO_VERSION; }

std::string ShortUsage() {
  return "Usage: kelmo [OPTION]...\nTry 'kelmo --help' for more information.\n";
}

// The ranges and the default volume are plain text here and do not follow the code: a change to
// the limits in ParseCommandLine or to kDefaultVolume has to be repeated by hand. Only the data
// directory's description is put in from a constant, as it differs by platform.
std::string UsageText() {
  return "Usage: kelmo [OPTION]...\n"
         "KELMO, an action puzzle game: steer the snake through the boxes to the white window\n"
         "in the top edge of the frame before the time runs out.\n"
         "\n"
         "  --fullscreen        start in full screen (Alt+Enter or F11 toggles it)\n"
         "  --scale N           start with a window N times 640x480 (N from 1 to 8)\n"
         "  --mute              play without sound (no audio device is opened)\n"
         "  --volume N          sound volume from 0 to 100 (default 40)\n"
         "  --palette NAME      'standard' colours, or 'contrast': the boxes, discs and\n"
         "                        window stay apart for colour-blind players\n"
         "  --dir DIR           keep tolva.fil and tolvatt.dat in DIR (default: the working\n"
         "                        directory); DIR is created when missing\n"
         "  --user-dir          keep them in the player's data directory\n"
         "                        (" +
         std::string(kUserDataDirWhere) +
         ")\n"
         "  --record FILE       record the game into FILE, to be replayed\n"
         "  --replay FILE       play a recording again, on copies of its files (in --dir\n"
         "                        DIR, otherwise in a temporary directory)\n"
         "  --headless          with --replay: no window, as fast as possible, then print\n"
         "                        each player's level, score and lives\n"
         "  --screenshot PNG    with --replay: save the last picture as PNG\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Keys: the arrow keys turn the snake when it stands; H spends a heart, P pauses,\n"
         "S switches the sound, C concedes the level, Q returns to the title screen.\n"
         "Print Screen saves the picture as kelmo-YYYYMMDD-HHMMSS.png in the data directory.\n";
}

}  // namespace kelmo
