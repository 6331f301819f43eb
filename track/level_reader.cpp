// Tokenises level file lines (only the blank separates; the line feed stays on the
// last token, so a keyword counts only when a blank follows it) and groups tunnels.
#include "track/level_reader.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/console_log.hpp"

namespace {

// Lines are read in pieces of at most 199 characters: a longer line is cut and its
// remainder read as the next line.
constexpr int LINE_BUFFER = 200;

// Walks the blank-separated tokens of one line the way the level format defines them.
class Tokens {
 public:
  explicit Tokens(const std::string& line) : line_(line) {}

  // The next token, or false when only blanks (and the line feed) are left. The line
  // feed stays on the last token of the line.
  bool next(std::string& token) {
    std::size_t start = position_;
    while (start < line_.size() && line_[start] == ' ') ++start;
    if (start >= line_.size() || line_.compare(start, std::string::npos, "\n") == 0) return false;
    std::size_t end = line_.find(' ', start);
    if (end == std::string::npos) end = line_.size();
    token = line_.substr(start, end - start);
    // A field ends at its blank: the rest of the line begins right after it.
    position_ = end < line_.size() ? end + 1 : end;
    restAvailable_ = end < line_.size();
    return true;
  }

  // Everything after the blank that ended the last token, without the line feed;
  // false when the last token ended the line.
  bool rest(std::string& text) const {
    if (!restAvailable_) return false;
    text = line_.substr(position_);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return true;
  }

 private:
  const std::string& line_;
  std::size_t position_ = 0;
  bool restAvailable_ = false;
};

std::string withoutLineFeed(std::string token) {
  if (!token.empty() && token.back() == '\n') token.pop_back();
  return token;
}

// atof's reading (a token without a number reads as 0); false for values that are
// not finite, which no course can use.
bool readFloat(Tokens& tokens, float& value) {
  std::string token;
  if (!tokens.next(token)) return false;
  value = std::strtof(token.c_str(), nullptr);
  return std::isfinite(value);
}

bool readFloats(Tokens& tokens, float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!readFloat(tokens, values[i])) return false;
  }
  return true;
}

// atoi's reading, saturating instead of overflowing.
bool readInt(Tokens& tokens, int& value) {
  std::string token;
  if (!tokens.next(token)) return false;
  const long parsed = std::strtol(token.c_str(), nullptr, 10);
  value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
  return true;
}

// A rest-of-line field that has to name something.
bool readName(Tokens& tokens, std::string& name) { return tokens.rest(name) && !name.empty(); }

}  // namespace

void LevelReader::read(std::FILE* file, const std::string& sourceName) {
  bool inComment = false;
  TunnelHeader header;
  std::vector<RefPoint> pending;
  int lineNumber = 1;

  auto closeTunnel = [&]() {
    if (pending.empty()) return;
    tunnel(header, pending);
    pending.clear();
  };

  char buffer[LINE_BUFFER];
  while (std::fgets(buffer, sizeof buffer, file)) {
    std::string line(buffer, std::strlen(buffer));
    const int number = lineNumber;
    if (!line.empty() && line.back() == '\n') {
      ++lineNumber;
      if (line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
    } else if (std::feof(file)) {
      // The last line reads the same with or without its line feed.
      line.push_back('\n');
    }

    Tokens tokens(line);
    std::string keyword;
    if (!tokens.next(keyword)) continue;
    if (keyword == "/*") {
      inComment = true;
      continue;
    }
    if (keyword == "*/") {
      inComment = false;
      continue;  // text after the end of a block is not read
    }
    if (inComment) continue;

    if (keyword == "TUNNEL") {
      // Even a header too broken to read ends the tube before it: its points must not
      // run on into the next ones without a gap or gates.
      closeTunnel();
      TunnelHeader next;
      std::string color, texture;
      if (!readInt(tokens, next.subdivisionPasses) || !tokens.next(color) || !readFloat(tokens, next.lumFactor) ||
          !tokens.next(texture)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      next.colorText = withoutLineFeed(color);
      next.textureFile = withoutLineFeed(texture);
      tokens.rest(next.name);  // a header without a name names an unnamed tunnel
      header = next;
      logLine("Neuer Tunnel Gefunden: ", header.name);
    } else if (keyword == "T:") {
      float v[5];
      if (!readFloats(tokens, v, 5)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      pending.push_back(RefPoint{v[0], v[1], v[2], v[3], v[4]});
      logLine("Load Tunnel RefPoint X:", v[0], " Y:", v[1], " Z:", v[2], " A:", v[3], " B:", v[4]);
    } else if (keyword == "O:") {
      float v[4];
      std::string modelFile;
      if (!readFloats(tokens, v, 4) || !readName(tokens, modelFile)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      obstacle(v[0], v[1], v[2], v[3], modelFile);
    } else if (keyword == "H:") {
      float v[3];
      if (!readFloats(tokens, v, 3)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      healthBox(v[0], v[1], v[2]);
    } else if (keyword == "L:") {
      float v[4];
      if (!readFloats(tokens, v, 4)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      sun(v[0], v[1], v[2], v[3]);
    } else if (keyword == "M:") {
      float gain;
      std::string audioFile;
      if (!readFloat(tokens, gain) || !readName(tokens, audioFile)) {
        logSkippedLine(sourceName, number);
        continue;
      }
      music(gain, audioFile);
    } else if (keyword == "#") {
      std::string text;
      tokens.rest(text);
      logLine("Komentag gefunden: ", text);
    }
  }
  closeTunnel();
}
