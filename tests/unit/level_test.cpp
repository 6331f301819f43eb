// Level files without GL: tokens and keywords, comment blocks, tunnel grouping,
// header values and colours, music entries, the progress lines and malformed lines.
#include "track/level.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "track/level_reader.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// Feeds level files to the reader and to a whole Level, and checks both the values handed on and
// the exact lines printed along the way. A recording subclass stands in for the real receiver: the
// base class parses a file and calls its overrides, which store the arguments for the tests to
// compare. Later tests check colour parsing on a single tunnel and then the same fixture loaded
// through Level. The printed German lines are part of what is compared, so rewording them breaks
// tests.
const std::string LEVELS = std::string(SF_FIXTURES_DIR) + "/levels/";

// Records what the reader hands on, in one text per event.
class RecordingReader : public LevelReader {
 public:
  std::vector<std::string> events;
  std::vector<TunnelHeader> headers;
  std::vector<std::vector<RefPoint>> tunnels;

  // Returns what was printed while reading. A file that cannot be opened fails the test and gives
  // an empty text; the fatal ASSERT form cannot be used in a function that returns a value.
  std::string readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    if (!file) return "";
    testing::internal::CaptureStdout();
    read(file, path);
    std::fclose(file);
    return testing::internal::GetCapturedStdout();
  }

 protected:
  void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) override {
    headers.push_back(header);
    tunnels.push_back(points);
    // The point count is part of the event, so one text shows both when a tunnel was handed on and
    // how much it had gathered.
    events.push_back("tunnel " + header.name + " " + std::to_string(points.size()));
  }
  void obstacle(float x, float y, float z, float r, const std::string& modelFile) override {
    events.push_back("obstacle " + text(x, y, z, r) + " [" + modelFile + "]");
  }
  void healthBox(float x, float y, float z) override { events.push_back("box " + text(x, y, z)); }
  void sun(float x, float y, float z, float r) override { events.push_back("sun " + text(x, y, z, r)); }
  void music(float gain, const std::string& audioFile) override {
    events.push_back("music " + text(gain) + " [" + audioFile + "]");
  }

 private:
  // Joins the values with single blanks: the separator is empty for the first value and a blank
  // from then on, so 1, 2, 3 becomes "1 2 3". Default stream formatting prints 0.4f as "0.4",
  // which the expected events rely on.
  template <typename... Values>
  static std::string text(Values... values) {
    std::ostringstream out;
    const char* separator = "";
    ((out << separator << values, separator = " "), ...);
    return out.str();
  }
};

// The fixtures can tell their points apart by x, so this list alone shows which lines were read
// and in which order.
std::vector<float> xs(const std::vector<RefPoint>& points) {
  std::vector<float> result;
  for (const RefPoint& p : points) result.push_back(p.x);
  return result;
}

TEST(LevelReader, GroupsPointsUnderTheirHeadersInFileOrder) {
  RecordingReader reader;
  const std::string out = reader.readFile(LEVELS + "grouping.txt");
  // Fatal, because the checks below index the recorded lists.
  ASSERT_EQ(reader.tunnels.size(), 2u);
  // Each music event comes before the tunnel event next to it. A tunnel can be handed on only when
  // its last point is known, so its event comes later than its header.
  EXPECT_EQ(reader.events, (std::vector<std::string>{"music 0.4 [data\\audio\\first.wav]", "tunnel First Tube 3",
                                                     "music 0.8 [data\\audio\\second.wav]", "tunnel   Second  Tube 2"}));

  const TunnelHeader& first = reader.headers[0];
  EXPECT_EQ(first.subdivisionPasses, 0);
  EXPECT_EQ(first.colorText, "ff8000");
  EXPECT_FLOAT_EQ(first.lumFactor, 1.5f);
  EXPECT_EQ(first.textureFile, "data\\tunnel_a.png");
  EXPECT_EQ(first.name, "First Tube");
  EXPECT_EQ(reader.tunnels[0][2].z, 20.0f);
  EXPECT_EQ(reader.tunnels[0][0].a, 3.0f);
  EXPECT_EQ(reader.tunnels[0][0].b, 2.0f);

  // The header without points is replaced by the next; extra blanks before the name belong to it.
  const TunnelHeader& second = reader.headers[1];
  EXPECT_EQ(second.subdivisionPasses, 1);
  EXPECT_EQ(second.textureFile, "data\\tunnel_b.png");
  EXPECT_EQ(second.name, "  Second  Tube");
  EXPECT_EQ(xs(reader.tunnels[1]), (std::vector<float>{1.5f, 10.0f}));
  EXPECT_EQ(reader.tunnels[1][0].y, -2.0f);

  // The header that never got points is still announced in the output, although no tunnel event
  // exists for it.
  EXPECT_EQ(out,
            "Komentag gefunden: hello\n"
            "Neuer Tunnel Gefunden: First Tube\n"
            "Load Tunnel RefPoint X:0 Y:0 Z:0 A:3 B:2\n"
            "Load Tunnel RefPoint X:0 Y:0 Z:10 A:3 B:2\n"
            "Load Tunnel RefPoint X:0 Y:0 Z:20 A:3 B:2\n"
            "Neuer Tunnel Gefunden: Never Used\n"
            "Neuer Tunnel Gefunden:   Second  Tube\n"
            "Load Tunnel RefPoint X:1.5 Y:-2 Z:30 A:4 B:5\n"
            "Load Tunnel RefPoint X:10 Y:0 Z:40 A:4 B:5\n");
}

TEST(LevelReader, CommentBlocksAndKeywordsNeedTheirBlank) {
  RecordingReader reader;
  const std::string out = reader.readFile(LEVELS + "comments.txt");
  ASSERT_EQ(reader.tunnels.size(), 1u);
  // "/*" alone on its line opens nothing; "/* " does; a second "/*" keeps the block
  // open and the first "*/ " closes it; "*/" without a blank closes nothing.
  EXPECT_EQ(xs(reader.tunnels[0]), (std::vector<float>{1, 4, 5, 7, 10}));
  // Points before any header get the default header.
  const TunnelHeader& header = reader.headers[0];
  EXPECT_EQ(header.subdivisionPasses, 0);
  EXPECT_EQ(header.colorText, "ffffff");
  EXPECT_EQ(header.lumFactor, 1.0f);
  EXPECT_EQ(header.textureFile, "");
  EXPECT_EQ(header.name, "");
  // The blank after the number matters: it limits the search to a point with x exactly 2, which
  // lies in a comment and must not be read.
  EXPECT_EQ(out.find("X:2 "), std::string::npos);
}

TEST(LevelReader, LastLineReadsTheSameWithOrWithoutItsLineFeed) {
  RecordingReader with, without;
  const std::string outWith = with.readFile(LEVELS + "final_line_feed.txt");
  const std::string outWithout = without.readFile(LEVELS + "no_final_line_feed.txt");
  // Comparing the two outputs with each other covers each printed line; the checks below then make
  // sure that the last point really arrived and was not missing from both.
  EXPECT_EQ(outWith, outWithout);
  ASSERT_EQ(without.tunnels.size(), 1u);
  // The last point has x 6 and its final field is 10, so a reader that dropped the last character
  // would show up as 1 here.
  EXPECT_EQ(xs(without.tunnels[0]), (std::vector<float>{1, 6}));
  EXPECT_EQ(without.tunnels[0][1].b, 10.0f);
}

TEST(LevelReader, CarriageReturnsBeforeLineFeedsAreDropped) {
  RecordingReader reader;
  const std::string out = reader.readFile(LEVELS + "crlf.txt");
  ASSERT_EQ(reader.headers.size(), 1u);
  // A carriage return left on the line would become the last character of the name.
  EXPECT_EQ(reader.headers[0].name, "Windows");
  EXPECT_EQ(out, "Neuer Tunnel Gefunden: Windows\nLoad Tunnel RefPoint X:1 Y:2 Z:3 A:4 B:5\nKomentag gefunden: crlf\n");
}

TEST(LevelReader, LinesWithoutTheirFieldsAreSkippedWithFileAndLine) {
  RecordingReader reader;
  const std::string file = LEVELS + "malformed.txt";
  const std::string out = reader.readFile(file);
  // Builds the message expected for one skipped line, so that the long text below reads as a list
  // of line numbers.
  auto skipped = [&](int line) { return "Fehlerhafte Zeile in " + file + ", Zeile " + std::to_string(line) + ", uebersprungen\n"; };
  // The order of the parts is the order in the file: skipped lines are reported where they occur,
  // between the good ones. A header with an empty name is accepted and announced as such.
  EXPECT_EQ(out, skipped(1) + skipped(2) + "Neuer Tunnel Gefunden: \n" + "Load Tunnel RefPoint X:1 Y:2 Z:3 A:4 B:5\n" +
                     skipped(5) + skipped(6) + skipped(7) + skipped(8) + skipped(9) + skipped(10) + skipped(11) +
                     skipped(12) + "Load Tunnel RefPoint X:0 Y:0 Z:0 A:0 B:0\n" + "Neuer Tunnel Gefunden: \n" +
                     "Load Tunnel RefPoint X:5 Y:5 Z:5 A:5 B:5\n");
  ASSERT_EQ(reader.tunnels.size(), 2u);
  // The point after the run of skipped lines joins the one before it, so those bad lines do not
  // split a tunnel.
  EXPECT_EQ(reader.tunnels[0].size(), 2u);
  EXPECT_EQ(reader.headers[0].colorText, "abc");
  EXPECT_EQ(reader.headers[0].textureFile, "tex.png") << "the line feed is not part of the texture";
  // This is the largest 32-bit int; a longer number in the file must end there and not wrap round
  // to a negative count.
  EXPECT_EQ(reader.headers[1].subdivisionPasses, 2147483647) << "huge counts saturate";
}

TEST(LevelReader, MalformedHeaderStillClosesTheTunnelInProgress) {
  RecordingReader reader;
  const std::string file = LEVELS + "malformed_header.txt";
  const std::string out = reader.readFile(file);
  EXPECT_NE(out.find("Fehlerhafte Zeile in " + file + ", Zeile 4, uebersprungen\n"), std::string::npos) << out;
  // The points after the broken header are a tube of their own, not an extension of the
  // first one; the skipped header changes no values.
  ASSERT_EQ(reader.tunnels.size(), 3u);
  // The sizes are checked fatally before points are indexed, so a wrong grouping fails cleanly and
  // does not read past a list.
  ASSERT_EQ(reader.tunnels[0].size(), 2u);
  EXPECT_EQ(reader.tunnels[0][1].z, 10.0f);
  ASSERT_EQ(reader.tunnels[1].size(), 2u);
  EXPECT_EQ(reader.tunnels[1][0].z, 30.0f);
  // The second tunnel still carries the first one's name and colour, as the broken header between
  // them supplied none of its own.
  EXPECT_EQ(reader.headers[1].name, "First");
  EXPECT_EQ(reader.headers[1].colorText, "ff8000");
  ASSERT_EQ(reader.tunnels[2].size(), 1u);
  EXPECT_EQ(reader.headers[2].name, "Third");
}

TEST(LevelReader, OverlongLinesAreCutAndContinueAsTheNextLine) {
  char path[] = "/tmp/sf_level_XXXXXX";
  // The level is made here because the test depends on an exact line length; the descriptor from
  // mkstemp is then wrapped in a stream, which closes it too.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::FILE* file = fdopen(fd, "w");
  // 199 characters end inside the comment; the rest starts with "T: ".
  const std::string comment = "# " + std::string(197, 'c');
  // The comment is 2 + 197 = 199 characters and no line feed follows it, so the point entry stands
  // on the same line of the file and is reached only by the cut.
  std::fprintf(file, "%sT: 1 2 3 4 5\n", comment.c_str());
  std::fclose(file);
  RecordingReader reader;
  const std::string out = reader.readFile(path);
  // Removed before the checks, so the temporary file does not stay behind when one of them fails.
  std::remove(path);
  EXPECT_EQ(out, "Komentag gefunden: " + std::string(197, 'c') + "\nLoad Tunnel RefPoint X:1 Y:2 Z:3 A:4 B:5\n");
  EXPECT_EQ(reader.tunnels.size(), 1u);
}

// Each pair is read up to its first character that is not a hex digit: "zz" gives 0, "8g" gives 8
// and "0f" gives 15. Missing pairs give 0, a lone "f" gives 15, and digits after the third pair
// are ignored.
TEST(StreamTunnel, SetColorReadsThreeHexPairs) {
  const struct {
    const char* text;
    float r, g, b;
  } cases[] = {
      {"ff8000", 1.0f, 128 / 255.0f, 0.0f}, {"FF8000", 1.0f, 128 / 255.0f, 0.0f}, {"0a0B0c", 10 / 255.0f, 11 / 255.0f, 12 / 255.0f},
      {"ff", 1.0f, 0.0f, 0.0f},             {"", 0.0f, 0.0f, 0.0f},                {"f", 15 / 255.0f, 0.0f, 0.0f},
      {"zz8g0f", 0.0f, 8 / 255.0f, 15 / 255.0f}, {"ffffffff", 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    StreamTunnel tunnel;
    tunnel.setColor(c.text, 0.75f);
    EXPECT_FLOAT_EQ(tunnel.lineColor[0], c.r) << c.text;
    EXPECT_FLOAT_EQ(tunnel.lineColor[1], c.g) << c.text;
    EXPECT_FLOAT_EQ(tunnel.lineColor[2], c.b) << c.text;
    EXPECT_EQ(tunnel.lineColor[3], 1.0f);
    // The factor is stored as given and does not scale the colour, which is checked above against
    // the plain values.
    EXPECT_EQ(tunnel.lumFactor, 0.75f);
  }
}

}  // namespace

namespace {

// Loads the same fixture as the grouping test, so a failure here alone points to the way Level
// passes on what the reader found.
TEST(Level, LoadHandsTheHeadersToItsTunnelsAndKeepsTheMusic) {
  Level level;
  testing::internal::CaptureStdout();
  level.load(LEVELS + "grouping.txt");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(level.path, LEVELS + "grouping.txt");
  ASSERT_EQ(level.tunnels.size(), 2u);
  const StreamTunnel& first = *level.tunnels[0];
  EXPECT_EQ(first.name, "First Tube");
  EXPECT_EQ(first.refPointCount, 3);
  // The stored count and the size of the list are separate values and have to agree.
  ASSERT_EQ(first.refPoints.size(), 3u);
  EXPECT_EQ(first.refPoints[1].z, 10.0f);
  EXPECT_EQ(first.subdivisionPasses, 0);
  EXPECT_EQ(first.textureFile, "data\\tunnel_a.png");
  EXPECT_FLOAT_EQ(first.lineColor[0], 1.0f);
  EXPECT_FLOAT_EQ(first.lineColor[1], 128 / 255.0f);
  EXPECT_FLOAT_EQ(first.lineColor[2], 0.0f);
  EXPECT_EQ(first.lineColor[3], 1.0f);
  EXPECT_EQ(first.lumFactor, 1.5f);
  const StreamTunnel& second = *level.tunnels[1];
  EXPECT_EQ(second.name, "  Second  Tube");
  EXPECT_EQ(second.refPointCount, 2);
  EXPECT_EQ(second.subdivisionPasses, 1);
  EXPECT_FLOAT_EQ(second.lineColor[2], 1.0f);

  EXPECT_EQ(level.musicFiles, (std::vector<std::string>{"data\\audio\\first.wav", "data\\audio\\second.wav"}));
  // Gains and files are parallel lists: entry i of one belongs to entry i of the other, and
  // clearing has to empty both.
  EXPECT_EQ(level.musicGains, (std::vector<float>{0.4f, 0.8f}));
  EXPECT_TRUE(level.obstacles.empty());

  level.clear();
  EXPECT_TRUE(level.tunnels.empty());
  EXPECT_TRUE(level.musicFiles.empty());
  EXPECT_TRUE(level.musicGains.empty());
}

// A path that cannot be opened is no failure: nothing is printed, the path is still remembered and
// the lists stay empty, so callers have to look at the content to notice it.
TEST(Level, MissingFileLeavesTheLevelEmptySilently) {
  Level level;
  testing::internal::CaptureStdout();
  level.load("data\\levels\\does_not_exist.txt");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(level.path, "data\\levels\\does_not_exist.txt");
  EXPECT_TRUE(level.tunnels.empty());
  EXPECT_TRUE(level.sunPositions.empty());
}

}  // namespace
