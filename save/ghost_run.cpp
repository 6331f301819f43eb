// Ghost runs: sampling on a fixed grid, playback between samples, and the ghost and
// best-splits files.
#include "save/ghost_run.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Turns poses given at uneven frame times into evenly spaced samples, plays them back, and
// converts runs and best stretches to and from file contents held in strings. GhostRecorder::add
// fills the grid that GhostRun::poseAt later indexes, and both blend through blendPoses and nlerp.
// The decoders build a local result and hand it over only after their last check, so a refused
// file leaves the caller's object as it was. They also refuse files of a later version, which the
// two newer-file tests can tell apart from damaged ones.
constexpr char MAGIC[4] = {'S', 'F', 'G', 'H'};
constexpr std::uint16_t GHOST_VERSION = 1;
constexpr const char* SPLITS_HEADER = "streamflight best splits 1";
constexpr const char* SPLITS_HEADER_WORDS = "streamflight best splits ";
constexpr int SPLITS_VERSION = 1;
// Bytes per sample: position and orientation as floats, then the flags byte.
constexpr std::size_t SAMPLE_BYTES = 7 * 4 + 1;

Quaternion nlerp(Quaternion a, const Quaternion& b, float f) {
  // q and -q are the same turn: take the one nearer to b, or the blend goes the long way.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f) a = Quaternion{-a.x, -a.y, -a.z, -a.w};
  // Blending the components shortens the result: halfway between (1,0,0,0) and (0,1,0,0) the
  // length is about 0.71, so it is scaled back to unit length below.
  Quaternion q{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Written with a negation so that a NaN length also ends here instead of reaching the divisions.
  if (!(length > 1e-6f)) return b;
  return Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
}

// Appends numbers to a byte string, low byte first whatever the machine's own order: u16(0x1234)
// adds 34 then 12 in hex. Reader must mirror every change made here.
class Writer {
 public:
  void u8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  std::string bytes;
};

// Reads back what Writer wrote. The reads do not check the length, so has() or left() must have
// covered them first; that also keeps at_ within the string, without which the subtraction in
// has() would wrap. Only a reference is held, so the string must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  std::size_t left() const { return bytes_.size() - at_; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_[at_++]); }
  std::uint16_t u16() {
    // The low part is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    // Widened before the shift: a 16-bit value would be promoted to int, and its top bit would
    // land in the sign.
    return low | (static_cast<std::uint32_t>(u16()) << 16);
  }
  int i32() { return static_cast<int>(u32()); }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

bool playable(const GhostPose& p) {
  const Vector3& at = p.position;
  for (float v : {at.x, at.y, at.z}) {
    if (!(std::fabs(v) <= GhostRun::MAX_COORDINATE)) return false;  // NaN fails too
  }
  const Quaternion& q = p.orientation;
  for (float v : {q.x, q.y, q.z, q.w}) {
    if (!std::isfinite(v)) return false;
  }
  // Written normalised; a little rounding is allowed.
  const float length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // This is the squared length, so the limits allow a true length of roughly 0.99 to 1.01.
  return length > 0.98f && length < 1.02f;
}

}  // namespace

GhostPose blendPoses(const GhostPose& a, const GhostPose& b, float f) {
  GhostPose p;
  p.position = Vector3{a.position.x + (b.position.x - a.position.x) * f,
                       a.position.y + (b.position.y - a.position.y) * f,
                       a.position.z + (b.position.z - a.position.z) * f};
  p.orientation = nlerp(a.orientation, b.orientation, f);
  // Thrust cannot be blended, so it switches only when b is reached.
  p.thrust = f < 1.0f ? a.thrust : b.thrust;
  return p;
}

GhostPose GhostRun::poseAt(float seconds) const {
  const float at = seconds * SAMPLES_PER_SECOND;
  // A NaN time fails the comparison too and gets the first sample.
  if (!(at > 0.0f)) return samples.front();
  // Compared before the conversion: a time past any index does not convert.
  if (at >= static_cast<float>(samples.size() - 1)) return samples.back();
  // At 0.12 s the grid position is 2.4, so samples 2 and 3 are blended with a fraction of 0.4.
  const std::size_t i = static_cast<std::size_t>(at);
  if (i + 1 >= samples.size()) return samples.back();
  return blendPoses(samples[i], samples[i + 1], at - static_cast<float>(i));
}

void GhostRecorder::add(float raceSeconds, const GhostPose& pose) {
  // The grid would never reach such a time.
  if (!std::isfinite(raceSeconds)) return;
  // One frame may fill no grid point, one or several; the sample count alone tells which point is
  // next, so samples_ must never have gaps.
  while (samples_.size() < GhostRun::MAX_SAMPLES) {
    const float grid = static_cast<float>(samples_.size()) / GhostRun::SAMPLES_PER_SECOND;
    if (grid > raceSeconds) break;
    // Without an earlier frame, or when time has not moved on, there is nothing to blend between,
    // and equal times would divide by zero. A first frame at 0.12 s thus fills the points 0, 0.05
    // and 0.10 with its own pose.
    if (!hasLast_ || !(raceSeconds > lastSeconds_)) {
      samples_.push_back(pose);
    } else {
      // With frames at 0.04 s and 0.06 s, the grid point 0.05 s gives a fraction of 0.5.
      const float f = (grid - lastSeconds_) / (raceSeconds - lastSeconds_);
      samples_.push_back(blendPoses(last_, pose, f < 0.0f ? 0.0f : f));
    }
  }
  hasLast_ = true;
  lastSeconds_ = raceSeconds;
  last_ = pose;
}

void GhostRecorder::clear() {
  samples_.clear();
  hasLast_ = false;
  lastSeconds_ = 0.0f;
}

// Writes without checking the run; playableGhostRun tells beforehand whether decoding will accept
// its contents. Three splits and 1200 samples, a minute of race, take 20 + 12 + 4 + 34800 = 34836
// bytes.
std::string encodeGhostRun(const GhostRun& run) {
  Writer out;
  for (char c : MAGIC) out.u8(static_cast<std::uint8_t>(c));
  out.u16(GHOST_VERSION);
  out.u16(GhostRun::SAMPLES_PER_SECOND);
  out.u32(run.course);
  out.i32(run.finishMilliseconds);
  out.u32(static_cast<std::uint32_t>(run.splits.size()));
  for (int split : run.splits) out.i32(split);
  out.u32(static_cast<std::uint32_t>(run.samples.size()));
  for (const GhostPose& p : run.samples) {
    out.f32(p.position.x);
    out.f32(p.position.y);
    out.f32(p.position.z);
    out.f32(p.orientation.x);
    out.f32(p.orientation.y);
    out.f32(p.orientation.z);
    out.f32(p.orientation.w);
    out.u8(p.thrust ? 1 : 0);
  }
  return out.bytes;
}

bool playableGhostRun(const GhostRun& run) {
  if (run.samples.empty() || run.samples.size() > GhostRun::MAX_SAMPLES || run.splits.size() > GhostRun::MAX_TUBES ||
      run.finishMilliseconds <= 0) {
    return false;
  }
  for (int split : run.splits) {
    // NO_SPLIT is negative itself, so it has to be let through before the range test.
    if (split != NO_SPLIT && (split < 0 || split > run.finishMilliseconds)) return false;
  }
  for (const GhostPose& p : run.samples) {
    if (!playable(p)) return false;
  }
  return true;
}

bool decodeGhostRun(const std::string& bytes, std::uint32_t course, GhostRun& run, std::string& why) {
  return decodeGhostRun(bytes, course, course, run, why);
}

bool decodeGhostRun(const std::string& bytes, std::uint32_t course, std::uint32_t formerCourse, GhostRun& run,
                    std::string& why) {
  Reader in(bytes);
  // Magic word, version and rate: 4 + 2 + 2 bytes.
  if (!in.has(8)) {
    why = "truncated";
    return false;
  }
  for (char c : MAGIC) {
    if (in.u8() != static_cast<std::uint8_t>(c)) {
      why = "not a ghost file";
      return false;
    }
  }
  const std::uint16_t version = in.u16();
  const std::uint16_t rate = in.u16();
  if (version != GHOST_VERSION || rate != GhostRun::SAMPLES_PER_SECOND) {
    why = "version " + std::to_string(version) + ", this game reads " + std::to_string(GHOST_VERSION);
    return false;
  }
  // Course, finish time and number of splits, four bytes each.
  if (!in.has(12)) {
    why = "truncated";
    return false;
  }
  GhostRun read;
  read.course = in.u32();
  if (read.course != course && read.course != formerCourse) {
    why = "for another course";
    return false;
  }
  read.finishMilliseconds = in.i32();
  const std::uint32_t tubes = in.u32();
  // The extra four bytes are the sample count that follows the splits.
  if (tubes > GhostRun::MAX_TUBES || !in.has(std::size_t{tubes} * 4 + 4)) {
    why = "truncated";
    return false;
  }
  for (std::uint32_t i = 0; i < tubes; ++i) read.splits.push_back(in.i32());
  const std::uint32_t count = in.u32();
  // The remaining length must match exactly, so trailing bytes are refused as well. This comes
  // before the resize, so that a false count allocates nothing.
  if (count == 0 || count > GhostRun::MAX_SAMPLES || in.left() != std::size_t{count} * SAMPLE_BYTES) {
    why = in.left() < std::size_t{count} * SAMPLE_BYTES ? "truncated" : "damaged";
    return false;
  }
  read.samples.resize(count);
  for (GhostPose& p : read.samples) {
    // Braces evaluate their elements from left to right, which keeps the reads in file order;
    // function arguments in parentheses would not guarantee that.
    p.position = Vector3{in.f32(), in.f32(), in.f32()};
    p.orientation = Quaternion{in.f32(), in.f32(), in.f32(), in.f32()};
    p.thrust = in.u8() != 0;
  }
  if (!playableGhostRun(read)) {
    why = "damaged";
    return false;
  }
  run = std::move(read);
  return true;
}

bool newerGhostFile(const std::string& bytes) {
  // Six bytes are the magic word and the version; nothing after them is looked at, since a later
  // version may lay out the rest differently.
  if (bytes.size() < 6 || bytes.compare(0, 4, MAGIC, 4) != 0) return false;
  Reader in(bytes);
  for (int i = 0; i < 4; ++i) in.u8();
  return in.u16() > GHOST_VERSION;
}

void BestSplits::improve(const std::vector<int>& splits) {
  if (stretches.size() != splits.size()) stretches.assign(splits.size(), NO_SPLIT);
  for (std::size_t i = 0; i < splits.size(); ++i) {
    const int from = i == 0 ? 0 : splits[i - 1];
    // A stretch counts only when both of its ends were passed. Splits of 10000, 25000, NO_SPLIT
    // and 50000 give stretches of 10000 and 15000; the last two are skipped.
    if (splits[i] == NO_SPLIT || from == NO_SPLIT || splits[i] < from) continue;
    const int stretch = splits[i] - from;
    if (stretches[i] == NO_SPLIT || stretch < stretches[i]) stretches[i] = stretch;
  }
}

int BestSplits::theoreticalBest() const {
  if (stretches.empty()) return NO_SPLIT;
  // Summed in a wider type because thousands of stretches can exceed an int; a sum that does not
  // fit is reported as NO_SPLIT.
  long long sum = 0;
  for (int stretch : stretches) {
    if (stretch == NO_SPLIT) return NO_SPLIT;
    sum += stretch;
  }
  return sum > 0x7fffffff ? NO_SPLIT : static_cast<int>(sum);
}

std::string encodeBestSplits(const BestSplits& best) {
  std::ostringstream out;
  out << SPLITS_HEADER << "\ncourse " << best.course << "\nstretches";
  // A missing stretch is written as -1, which keeps the later ones at their tube's position.
  for (int stretch : best.stretches) out << ' ' << stretch;
  out << '\n';
  return out.str();
}

bool decodeBestSplits(const std::string& text, std::uint32_t course, BestSplits& best, std::string& why) {
  return decodeBestSplits(text, course, course, best, why);
}

bool decodeBestSplits(const std::string& text, std::uint32_t course, std::uint32_t formerCourse, BestSplits& best,
                      std::string& why) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != SPLITS_HEADER) {
    why = "not a splits file of this version";
    return false;
  }
  std::string word;
  unsigned long long fileCourse = 0;
  if (!(in >> word >> fileCourse) || word != "course" || fileCourse > 0xffffffffull) {
    why = "damaged";
    return false;
  }
  if (fileCourse != course && fileCourse != formerCourse) {
    why = "for another course";
    return false;
  }
  if (!(in >> word) || word != "stretches") {
    why = "damaged";
    return false;
  }
  BestSplits read;
  // A file accepted under formerCourse takes the current fingerprint here, so encoding it again
  // writes the current one.
  read.course = course;
  long long stretch = 0;
  while (in >> stretch) {
    if (stretch < NO_SPLIT || stretch > 0x7fffffff || read.stretches.size() >= GhostRun::MAX_TUBES) {
      why = "damaged";
      return false;
    }
    read.stretches.push_back(static_cast<int>(stretch));
  }
  // The loop stops at the end of the text or at something that is not a number; a stray ? after
  // the numbers stops it early and the file is refused.
  if (!in.eof()) {
    why = "damaged";
    return false;
  }
  best = std::move(read);
  return true;
}

bool newerBestSplitsFile(const std::string& text) {
  const std::size_t words = std::strlen(SPLITS_HEADER_WORDS);
  if (text.compare(0, words, SPLITS_HEADER_WORDS) != 0) return false;
  const std::size_t lineEnd = text.find('\n');
  const std::string rest = text.substr(words, lineEnd == std::string::npos ? std::string::npos : lineEnd - words);
  char* end = nullptr;
  const long version = std::strtol(rest.c_str(), &end, 10);
  // The rest of the line must be a number and nothing else: 2 counts as newer, 2b and 1 do not.
  return !rest.empty() && *end == '\0' && version > SPLITS_VERSION;
}
