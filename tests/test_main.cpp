// The main of every test program: GoogleTest's, plus one rule. A fatal failure outside
// any test (in a suite's set-up, say: no window) makes GoogleTest report the suite's
// tests as skipped, and ctest counts skipped tests as no failure. Such a failure ends
// the program at once instead, with the failure printed and a non-zero exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class FailureOutsideATest : public ::testing::EmptyTestEventListener {
 public:
  // Tracked here: asking GoogleTest for the current test while it reports would deadlock.
  void OnTestStart(const ::testing::TestInfo&) override { inTest_ = true; }
  void OnTestEnd(const ::testing::TestInfo&) override { inTest_ = false; }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.fatally_failed() || inTest_) return;
    std::fprintf(stderr, "%s:%d: fatal failure outside a test (a suite's set-up or tear-down):\n%s\n",
                 result.file_name() ? result.file_name() : "?", result.line_number(), result.message());
    std::fflush(nullptr);
    std::_Exit(1);
  }

 private:
  bool inTest_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailureOutsideATest);
  return RUN_ALL_TESTS();
}
