// The recording's text: written and read back the same, every refusal on its line, and a
// recording cut short read as far as it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/replay/recording.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

using namespace recording;

// Builds recordings in memory, turns them into text with Text, and reads that text back with Read,
// comparing the result with what went in. The first tests cover the round trip: Sample supplies a
// recording with beats, keys, a jump and an end, and Read must give back an equal one. A table of
// damaged texts then goes through one parameterized test, which checks both the message and the
// line of the refusal. The last tests cover text cut off before its end, and the numbering of
// calls that gives events at one time an order. Read is given kCarried throughout, as the names of
// the files a recording must carry.
const std::vector<std::string> kCarried = {"tolva.fil", "tolvatt.dat"};

// Every byte, CR LF line ends among them, in a file longer than one data line.
std::string EveryByte() {
  // The result is 268 bytes: 8 here, 256 from the loop and 4 at the end. Those last four are a
  // backslash, x, 4 and 1, so a writer that left the backslash unescaped would have them read as
  // an escape and not as themselves.
  std::string bytes = "0\r\nMax\r\n";
  // The counter is an int because a char-sized one could not reach 256, and the loop would not
  // end.
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  return bytes + "\\x41";
}

// Leaves the type at its default, which is the key event; beats and jumps set theirs explicitly.
Event Key(Call call, double model, std::uint64_t nth, std::string key) {
  Event e;
  e.call = call;
  e.model = model;
  e.nth = nth;
  e.key = std::move(key);
  return e;
}

// Events must be added in order of time, since the reader refuses a time that goes back. Here the
// keys come at 0.30000000000000004 and 0.5, the jump leads from 0.7 to 2.33, and the end follows
// at 2.5. A new event has to fit between its neighbours.
Recording Sample() {
  Recording r;
  r.origin = 43200.3;
  // One file with bytes and one that is absent, so both forms of the file line are written: a size
  // followed by data lines, and a dash.
  r.files = {{"tolva.fil", EveryByte()}, {"tolvatt.dat", std::nullopt}};
  Event beat;
  beat.type = Event::Type::kBeat;
  // The leading zero matters: a digest is written with all its 16 hex digits, and a shorter one is
  // refused when read.
  beat.digest = 0x0123456789abcdefull;
  r.events.push_back(beat);
  // Times that print shortest only as 17 digits.
  r.events.push_back(Key(Call::kWantKey, 0.1 + 0.2, 0, "a"));
  // The key is two bytes, a zero byte and H, so it holds only if keys are handled as counted
  // strings and not as C strings.
  r.events.push_back(Key(Call::kAdvance, 0.1 + 0.2, 3, keys::kUp));
  // A space is also what separates the fields of a line, and the backslash in the next event is
  // what begins an escape; both must still come back as keys.
  r.events.push_back(Key(Call::kAdvance, 0.5, 0, " "));
  r.events.push_back(Key(Call::kAdvance, 0.5, 1, "\\"));
  Event jump;
  jump.type = Event::Type::kJump;
  jump.model = 0.7;
  jump.nth = 2;
  jump.to = 2 + 1.0 / 3;
  r.events.push_back(jump);
  // The end lies after the jump's target of 2.33, not merely after its start. The digests 1 and ~0
  // try one that is nearly all leading zeros and one that fills its 16 digits, and the last pair
  // has one file without a digest and one with.
  r.end = End{2.5, 4, 0, true, 1, ~0ull, {std::nullopt, 77}};
  return r;
}

TEST(RecordingText, ReadsBackAsWrittenEveryByteAndTimeIncluded) {
  const Recording r = Sample();
  const std::string text = Text(r);
  const ReadResult read = Read(text, kCarried);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.recording, r);
  // Equal structures alone would not show that the spelling is stable; writing the result again
  // must give the same text byte for byte.
  EXPECT_EQ(Text(read.recording), text);
  EXPECT_EQ(read.recording.events[1].model, 0.1 + 0.2);  // not 0.3
  // Short lines a person can read: a text file's lines one to a data line.
  EXPECT_NE(text.find("\ndata 0\\x0d\\x0a\ndata Max\\x0d\\x0a\n"), std::string::npos);
  EXPECT_NE(text.find("\nA 0.30000000000000004 3 \\x00H\n"), std::string::npos);
  EXPECT_NE(text.find("\nJ 0.7 2 2.3333333333333335\n"), std::string::npos);
  // The 32 characters are 17 for the first line, 1 for its line end and 14 for the origin line.
  // They also pin the format a new Recording gets by default, which is 2.
  EXPECT_EQ(text.substr(0, 32), "kelmo recording 2\norigin 43200.3");
  // Walks the text line by line; end - from is the length without the line end, which is how the
  // bound of 1024 bytes is counted.
  for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos;
       from = end + 1) {
    EXPECT_LE(end - from, kMostLineBytes);
  }
}

// A recording of the older format is read as one, and written back in it: its digests are
// the old digest's.
TEST(RecordingText, EachFormatReadsBackAsItself) {
  // Runs over the whole range between the two constants, so a format added at the top is tested
  // without a change here.
  for (int format = kOldestFormat; format <= kFormat; ++format) {
    SCOPED_TRACE(format);
    Recording r = Sample();
    r.format = format;
    const std::string text = Text(r);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "kelmo recording " + std::to_string(format) + "\n");
    const ReadResult read = Read(text, kCarried);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.recording.format, format);
    EXPECT_EQ(Text(read.recording), text);
  }
}

// Times at the edges of the writer's forms: the scientific ones, the smallest and the largest
// it may write, each read back in the one spelling the writer gives it.
TEST(RecordingText, EveryFormOfTimeTheWriterWritesReadsBack) {
  // 5e-324 is the smallest positive double. 1e-05 needs its two-digit exponent: the refusals below
  // include 1e-5 as not a time.
  for (const double t : {0.0, 1e-05, 5e-324, 100.0, 123456.78125, 1e9}) {
    SCOPED_TRACE(TimeText(t));
    Recording r;
    r.origin = t;
    // Both files are listed even though absent, because a recording that leaves one out is
    // refused.
    r.files = {{"tolva.fil", std::nullopt}, {"tolvatt.dat", std::nullopt}};
    r.end = End{t, 0, 0, false, 0, 0, {std::nullopt, std::nullopt}};
    const ReadResult read = Read(Text(r), kCarried);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.recording, r);
  }
  EXPECT_EQ(TimeText(1e9), "1e+09");
}

TEST(RecordingText, FileOfTheLargestSizeReadsBack) {
  Recording r;
  // With line feeds only, the text grows far beyond the file, since each byte becomes a
  // four-character escape, yet it must stay under the bound on a whole recording. The files stand
  // in the opposite order to kCarried, and the other one is empty, which must not read back as
  // absent.
  r.files = {{"tolvatt.dat", std::string(Files::kMostBytesRead, '\n')},
             {"tolva.fil", std::string()}};
  const ReadResult read = Read(Text(r), kCarried);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.recording, r);
}

struct Refusal {
  const char* what;
  std::string text;
  int line;
  std::string error;
};

const std::string kHead =
    "kelmo recording 1\norigin 0\nfile tolva.fil 3\ndata 0\\x0d\\x0a\nfile tolvatt.dat -\n";

class RecordingRefusal : public ::testing::TestWithParam<Refusal> {};

// Both the full message and the line must match, so rewording a message in the reader means
// changing its cases too.
TEST_P(RecordingRefusal, SaysWhatAndWhere) {
  const Refusal& c = GetParam();
  const ReadResult read = Read(c.text, kCarried);
  EXPECT_EQ(read.error, c.error);
  EXPECT_EQ(read.line, c.line);
}

// Each case should have one fault, or depend on which check comes first. The length is checked
// before the key: "A 1 0 " is 6 bytes, so 1018 more make 1024 and get as far as "not a key", while
// 1019 make 1025 and are too long. After a jump the time is its target, so with J 1 0 5 a key at 4
// goes back. A last line without its line end is still refused if it is too long, follows the end,
// or is a whole end line whose time goes back.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordingRefusal,
    ::testing::Values(
        Refusal{"empty", "", 1, "empty"},
        Refusal{"another program", "kelmo saved games\n", 1, "not a kelmo recording"},
        Refusal{"a later version", "kelmo recording 3\norigin 0\n", 1,
                "a recording of format version 3; this kelmo reads versions 1 and 2"},
        Refusal{"a version before the first", "kelmo recording 0\norigin 0\n", 1,
                "a recording of format version 0; this kelmo reads versions 1 and 2"},
        // A message shows a recording's bytes escaped: none reaches the terminal raw.
        Refusal{
            "a version of raw bytes", "kelmo recording 1\x9f\x1b[2J\t\\ 2\n", 1,
            "a recording of format version 1\\x9f\\x1b[2J\\t\\\\ 2; this kelmo reads versions 1 "
            "and 2"},
        Refusal{"Windows line ends", "kelmo recording 1\r\norigin 0\r\n", 1,
                "the line ends in CR LF (Windows line ends); a recording's lines end in LF"},
        Refusal{"one line in CR LF", kHead + "A 1 0 a\r\n", 6,
                "the line ends in CR LF (Windows line ends); a recording's lines end in LF"},
        Refusal{"no origin", "kelmo recording 1\nfile tolva.fil -\n", 2, "no clock origin"},
        Refusal{"a path for a name", "kelmo recording 1\norigin 0\nfile ../tolva.fil -\n", 3,
                "a file other than tolva.fil or tolvatt.dat"},
        Refusal{"a file twice", kHead + "file tolva.fil -\n", 6, "the file tolva.fil twice"},
        Refusal{"a file missing",
                "kelmo recording 1\norigin 0\nfile tolva.fil -\nH 0 0000000000000000\n", 4,
                "a file is missing"},
        Refusal{"a file over the size",
                "kelmo recording 1\norigin 0\nfile tolva.fil " +
                    std::to_string(Files::kMostBytesRead + 1) + "\n",
                3, "a file size that does not parse or is over 1048576 bytes"},
        Refusal{"more data than the size",
                "kelmo recording 1\norigin 0\nfile tolva.fil 1\ndata ab\n", 4,
                "more data than the file's size"},
        Refusal{"data short", "kelmo recording 1\norigin 0\nfile tolva.fil 3\ndata a\nA 0 0 a\n", 5,
                "a file's data is short"},
        Refusal{"an escape not the writer's",
                "kelmo recording 1\norigin 0\nfile tolva.fil 1\ndata \\x41\n", 4,
                "data that does not parse"},
        Refusal{"a damaged key line", kHead + "A 0.5 0\n", 6, "a key line that does not parse"},
        Refusal{"a damaged time", kHead + "A 0.5x 0 a\n", 6, "not a time"},
        // Each number has one spelling, the writer's.
        Refusal{"a leading zero", kHead + "A 04.07 0 a\n", 6, "not a time"},
        Refusal{"a trailing zero", kHead + "W 4.070 0 a\n", 6, "not a time"},
        Refusal{"a plus", kHead + "H +4.07 0000000000000000\n", 6, "not a time"},
        Refusal{"an exponent", kHead + "A 4.07e0 0 a\n", 6, "not a time"},
        Refusal{"a long exponent", kHead + "A 1e-5 0 a\n", 6, "not a time"},
        Refusal{"no zero before the point", kHead + "A .5 0 a\n", 6, "not a time"},
        Refusal{"minus zero", "kelmo recording 1\norigin -0\n", 2, "not a clock origin"},
        Refusal{"a jump to a time spelt otherwise", kHead + "J 1 0 2.50\n", 6,
                "not a jump forward"},
        Refusal{"an end time spelt otherwise",
                kHead + "E 01 0 0 exit 0000000000000000 0000000000000000 - -\n", 6,
                "an end line that does not parse"},
        Refusal{"a count with a leading zero", kHead + "A 1 01 a\n", 6, "not a count"},
        Refusal{"a count with a plus", kHead + "A 1 +1 a\n", 6, "not a count"},
        Refusal{"no time at all", kHead + "W nan 0 a\n", 6, "not a time"},
        Refusal{"a stray space", kHead + "A 0.5  0 a\n", 6, "a key line that does not parse"},
        Refusal{"a key too long", kHead + "A 0.5 0 abcde\n", 6, "not a key"},
        Refusal{"an unknown line", kHead + "Q 1\n", 6, "a line that does not parse"},
        Refusal{"the time goes back", kHead + "A 2 0 a\nW 1 0 b\n", 7, "the time goes back"},
        Refusal{"back behind a jump", kHead + "J 1 0 5\nA 4 0 a\n", 7, "the time goes back"},
        Refusal{"a jump backwards", kHead + "J 3 0 2\n", 6, "not a jump forward"},
        Refusal{"a damaged digest", kHead + "H 1 0123\n", 6, "not a digest"},
        Refusal{"a damaged end", kHead + "E 1 0 0 gone 0 0 - -\n", 6,
                "an end line that does not parse"},
        Refusal{"a line after the end",
                kHead + "E 1 0 0 exit 0000000000000000 0000000000000000 - -\nA 2 0 a\n", 7,
                "a line after the end"},
        Refusal{"a line too long", kHead + "A 1 0 " + std::string(2000, 'a') + "\n", 6,
                "a line longer than 1024 bytes"},
        // At the bound, with its line end and without.
        Refusal{"a line of the longest", kHead + "A 1 0 " + std::string(1018, 'a') + "\n", 6,
                "not a key"},
        Refusal{"a line one byte over", kHead + "A 1 0 " + std::string(1019, 'a') + "\n", 6,
                "a line longer than 1024 bytes"},
        Refusal{"an unended line one byte over", kHead + "A 1 0 " + std::string(1019, 'a'), 6,
                "a line longer than 1024 bytes"},
        Refusal{"an unended line two bytes over", kHead + "A 1 0 " + std::string(1020, 'a'), 6,
                "a line longer than 1024 bytes"},
        Refusal{"an unended line past the end",
                kHead + "E 1 0 0 exit 0000000000000000 0000000000000000 - -\nA 2", 7,
                "a line after the end"},
        Refusal{"an unended end line that goes back",
                kHead + "A 2 0 a\nE 1 0 0 exit 0000000000000000 0000000000000000 - -", 7,
                "the time goes back"},
        Refusal{"cut inside the files", "kelmo recording 1\norigin 0\nfile tolva.fil 3\n", 4,
                "cut short before the game began"},
        Refusal{"cut inside the first line", "kelmo rec", 1, "cut short before the game began"}),
    test::CaseName());

TEST(RecordingText, LargerThanTheBoundIsRefusedUnread) {
  const ReadResult read = Read(std::string(kMostBytes + 1, 'x'), kCarried);
  EXPECT_EQ(read.error, "larger than 64 MiB");
  EXPECT_EQ(read.line, 0);
}

// A run killed leaves no end line, and perhaps half a line: the rest is read. Half a line may
// parse as another ("A 1.2 0 \x00" of "A 1.2 0 \x00H"), so only a whole end line is taken.
TEST(RecordingText, CutShortIsReadUpToItsCut) {
  const std::string head = kHead + "H 0 0000000000000000\nA 0.5 0 a\nH 1 0000000000000001\n";
  // The empty tail is a cut exactly between two lines. The others stop inside a line, the last of
  // them inside the final digest, which has 2 of its 16 digits.
  for (const std::string& tail :
       {std::string(), std::string("A 1.2 0 \\x00"), std::string("J 1.2 0 1.5"),
        std::string("E 1.5 0 0 exit 0000000000000000 0000000000000000 - 00")}) {
    SCOPED_TRACE(tail);
    const ReadResult read = Read(head + tail, kCarried);
    ASSERT_EQ(read.error, "");
    EXPECT_FALSE(read.recording.end);
    ASSERT_EQ(read.recording.events.size(), 3u);
    // The time is that of the last whole line, the beat at 1; the 1.2 or 1.5 of the dropped half
    // line must not count.
    EXPECT_EQ(read.tally.lastTime, 1);
    EXPECT_EQ(read.recording.files[0].bytes, "0\r\n");
    EXPECT_EQ(read.recording.files[1].bytes, std::nullopt);
  }
}

// The end line is whole without its line end: the recording is complete, not cut short.
TEST(RecordingText, AWholeEndLineWithoutItsLineEndIsTheEnd) {
  const Recording r = Sample();
  std::string text = Text(r);
  // Takes away just the final line feed, leaving the end line's last digest at its full 16 digits,
  // unlike the cut end line in the test above.
  text.pop_back();
  const ReadResult read = Read(text, kCarried);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.recording, r);
}

// A call is identified by its kind, its time and its number among calls of that kind at that time.
// Beats go by whole seconds of the time, not by the distance from the last beat.
TEST(RecordingCalls, NumbersCallsAtOneTimeAndBeatsOncePerSecond) {
  Calls calls;
  EXPECT_EQ(calls.Enter(Call::kAdvance, 0.5), 0u);
  EXPECT_EQ(calls.Enter(Call::kWantKey, 0.5), 0u);  // each kind counts its own
  EXPECT_EQ(calls.Enter(Call::kAdvance, 0.5), 1u);
  EXPECT_EQ(calls.Enter(Call::kAdvance, 0.5), 2u);
  EXPECT_EQ(calls.Enter(Call::kAdvance, 0.6), 0u);
  // The time is kept for each kind too: kAdvance has moved on to 0.6, but kWantKey is still at 0.5
  // and goes on to 1.
  EXPECT_EQ(calls.Enter(Call::kWantKey, 0.5), 1u);
  EXPECT_EQ(calls.Enter(Call::kWantKey, 0.6), 0u);
  std::vector<double> beats;
  for (const double t : {0.0, 0.0, 0.4, 0.999, 1.0, 1.5, 4.2, 4.9, 5.0})
    if (calls.BeatDue(t)) beats.push_back(t);
  // 4.2 gives one beat, not one for each second passed over since 1.5, and 5.0 gives the next
  // although only 0.8 s later, because a new second has begun.
  EXPECT_EQ(beats, (std::vector<double>{0.0, 1.0, 4.2, 5.0}));
}

}  // namespace
}  // namespace kelmo
