// Game data file: reading, writing, the distance and time texts, filing results,
// and that a failed or interrupted save never loses the previous file.
#include "save/game_data_store.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Most tests here load a store from a data file, change it in memory, save it and compare the
// whole file with the expected text. Fixtures are only read: a test that saves first writes its
// data into its own temporary folder. Loading prints to standard output, so the tests capture that
// output and either check it or drop it. The last two tests run the save in a forked child under a
// resource limit, so that neither the limit nor the kill reaches the test process.
const std::string FIXTURES = std::string(SF_FIXTURES_DIR) + "/gamedata/";

// Binary mode keeps every byte, so comparisons also see line ends. A file that cannot be opened
// gives an empty string, which then fails the comparison with the expected text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier content. The stream's destructor flushes and closes the file before the
// function returns, so a store can read it at once.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A fresh folder for one test, removed with its content when the object goes out of scope. That
// also happens after a failed ASSERT, which returns from the test early.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sf_gamedata_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Lists the names in the folder, without those that start with a dot, which drops "." and "..".
  // The order is whatever readdir gives, so an exact comparison suits only a folder with one file.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    DIR* dir = opendir(path_.c_str());
    // A folder that cannot be opened gives an empty list, since readdir must not be called with
    // null.
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    if (dir) closedir(dir);
    return names;
  }

 private:
  std::string path_;
};

// Loads a store and drops what the load prints. GoogleTest allows one capture of standard output
// at a time, so this must not be called between a test's own CaptureStdout and GetCapturedStdout.
GameDataStore loadQuietly(const std::string& path) {
  testing::internal::CaptureStdout();
  GameDataStore store(path);
  testing::internal::GetCapturedStdout();
  return store;
}

// Reduces a list to its player names in order, so one comparison checks both who is in it and how
// they rank.
std::vector<std::string> names(const std::vector<HighscoreEntry>& list) {
  std::vector<std::string> result;
  for (const HighscoreEntry& entry : list) result.push_back(entry.playerName);
  return result;
}

TEST(GameDataStore, ReadsLevelsAndHighscoresOfTheWrittenFormat) {
  testing::internal::CaptureStdout();
  const GameDataStore store(FIXTURES + "written_format.txt");
  // One line for each level read, none for the three highscores.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TEST\nTEST\n");

  ASSERT_EQ(store.levels.size(), 2u);
  EXPECT_EQ(store.levels[0].path, "data\\levels\\first_light.txt");
  EXPECT_EQ(store.levels[0].name, "First Light");
  EXPECT_EQ(store.levels[0].distance, 60);
  EXPECT_EQ(store.levels[0].distanceText, "060 LY");
  EXPECT_EQ(store.levels[1].name, "Nebula Drift");
  ASSERT_EQ(store.highscores.size(), 2u);
  // highscores runs parallel to levels: the list at index i belongs to the level at index i.
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"ANNA", "BEN BO"}));
  EXPECT_EQ(store.highscores[0][1].milliseconds, 83470);
  // 83470 ms is 1 minute, 23 seconds and 470 ms; the text shows hundredths, hence 47.
  EXPECT_EQ(store.highscores[0][1].timeText, "01:23.47");
  EXPECT_EQ(store.highscores[0][1].levelPath, "data\\levels\\first_light.txt");
  EXPECT_EQ(names(store.highscores[1]), (std::vector<std::string>{"CARL"}));
}

TEST(GameDataStore, SaveReproducesTheFileAndWritesTheHeaderAsLevel) {
  TempDir dir;
  const std::string original = readFile(FIXTURES + "written_format.txt");
  // Swaps only the text before the first line end. The load must accept any first line, and the
  // save must put the usual one back for the comparison with the original to hold.
  writeFile(dir.file("gamedata.txt"), "OLD HEADER" + original.substr(original.find('\n')));
  GameDataStore store = loadQuietly(dir.file("gamedata.txt"));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(readFile(dir.file("gamedata.txt")), original);
  // The save goes through a second file, so the folder is checked for leftovers as well.
  EXPECT_EQ(dir.files(), std::vector<std::string>{"gamedata.txt"}) << "temporary file left behind";
}

TEST(GameDataStore, HeaderOnlyFileGivesEmptyListsAndSavesTheTwoSeparators) {
  TempDir dir;
  writeFile(dir.file("g.txt"), readFile(FIXTURES + "header_only.txt"));
  testing::internal::CaptureStdout();
  GameDataStore store(dir.file("g.txt"));
  // Without levels the load prints nothing at all.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(store.levels.empty());
  EXPECT_TRUE(store.highscores.empty());
  ASSERT_TRUE(store.save());
  EXPECT_EQ(readFile(dir.file("g.txt")), "LEVEL\nHIGHSCORE\n");
}

TEST(GameDataStore, FileWithoutHighscoreLineReadsEveryLineAsALevel) {
  const GameDataStore store = loadQuietly(FIXTURES + "no_highscore_line.txt");
  ASSERT_EQ(store.levels.size(), 2u);
  EXPECT_EQ(store.levels[0].distanceText, "007 LY");
  EXPECT_EQ(store.levels[1].distanceText, "123 LY");
  // Even without a highscore section there is one list per level, so indexing highscores by level
  // stays valid.
  EXPECT_EQ(store.highscores.size(), 2u);
}

TEST(GameDataStore, WindowsLineEndsReadLikeUnixOnes) {
  const GameDataStore store = loadQuietly(FIXTURES + "crlf.txt");
  // One level also shows that the separator line was recognised with its carriage return;
  // otherwise the lines after it would have been read as levels.
  ASSERT_EQ(store.levels.size(), 1u);
  EXPECT_EQ(store.levels[0].name, "Windows");
  // The number is the last field of its line, so it is the one the carriage return would cling to.
  EXPECT_EQ(store.levels[0].distance, 12);
  ASSERT_EQ(store.highscores[0].size(), 1u);
  EXPECT_EQ(store.highscores[0][0].playerName, "CR");
  EXPECT_EQ(store.highscores[0][0].milliseconds, 4500);
}

TEST(GameDataStore, MissingFileIsReportedAndLeavesEmptyLists) {
  testing::internal::CaptureStdout();
  const GameDataStore store("/nonexistent/dir/gamedata.txt");
  // A failed load is told on standard output and the constructor still finishes, leaving a usable
  // store with empty lists.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fehler beim Laden der Spieldaten\n");
  EXPECT_TRUE(store.levels.empty());
  EXPECT_TRUE(store.highscores.empty());
}

TEST(GameDataStore, DefaultPathIsTheGameForm) {
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare addresses.
  EXPECT_STREQ(GameDataStore::DEFAULT_PATH, "data\\gamedata\\gamedata.txt");
}

// The number is padded with zeros to three characters, sign included, then cut to its first three.
// So 7 gives 007, -5 gives -05, 1234 gives 123 and INT_MIN, -2147483648, gives -21.
TEST(GameDataStore, DistanceTexts) {
  const struct {
    int distance;
    const char* text;
  } cases[] = {{42, "042 LY"},      {7, "007 LY"},        {0, "000 LY"},           {999, "999 LY"},
               {1234, "123 LY"},    {1000000, "100 LY"},  {INT_MAX, "214 LY"},     {-5, "-05 LY"},
               {INT_MIN, "-21 LY"}};
  for (const auto& c : cases) EXPECT_EQ(formatDistance(c.distance), c.text) << c.distance;
}

// Hundredths are cut, not rounded: 59999 ms stays at 00:59.99 and does not become a minute.
// Minutes have at least two digits and never turn into hours: INT_MAX is 35791 minutes and 23647
// ms, so 35791:23.64.
TEST(GameDataStore, TimeTexts) {
  const struct {
    int milliseconds;
    const char* text;
  } cases[] = {{83470, "01:23.47"},   {0, "00:00.00"},           {59999, "00:59.99"},
               {60000, "01:00.00"},   {5999999, "99:59.99"},     {6000000, "100:00.00"},
               {INT_MAX, "35791:23.64"}};
  for (const auto& c : cases) EXPECT_EQ(formatRaceTime(c.milliseconds), c.text) << c.milliseconds;
}

TEST(GameDataStore, LevelsSharingAPathEachReceiveEveryHighscoreOfIt) {
  const GameDataStore store = loadQuietly(FIXTURES + "duplicate_paths.txt");
  ASSERT_EQ(store.levels.size(), 3u);
  // X (500 ms) stands before W (300 ms): loading keeps the order of the file and does not sort.
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"X", "W"}));
  EXPECT_EQ(names(store.highscores[1]), (std::vector<std::string>{"Z"}));
  EXPECT_EQ(names(store.highscores[2]), (std::vector<std::string>{"X", "W"}));
}

TEST(GameDataStore, FilingAResultGoesToEveryLevelWithThatPath) {
  GameDataStore store = loadQuietly(FIXTURES + "duplicate_paths.txt");
  store.fileResult(HighscoreEntry("data\\same.txt", "NEW", 400));
  // Filing sorts the list by time: W 300, NEW 400, X 500.
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"W", "NEW", "X"}));
  EXPECT_EQ(names(store.highscores[1]), (std::vector<std::string>{"Z"}));
  EXPECT_EQ(names(store.highscores[2]), (std::vector<std::string>{"W", "NEW", "X"}));
  store.fileResult(HighscoreEntry("data\\nowhere.txt", "LOST", 1));
  // A result for an unknown path is dropped without a new list: 3 + 1 + 3 entries remain.
  EXPECT_EQ(store.highscores[0].size() + store.highscores[1].size() + store.highscores[2].size(), 7u);
}

// Two starts and exits, a race, and more: the shared path's list is written once, in the
// place of its first level, so the file does not grow by itself.
TEST(GameDataStore, LevelsSharingAPathKeepOneListInTheFileAcrossStartsAndRaces) {
  TempDir dir;
  const std::string file = dir.file("gamedata.txt");
  writeFile(file, readFile(FIXTURES + "duplicate_paths.txt"));
  const std::string levels = "LEVEL\ndata\\same.txt;Same One;1\ndata\\other.txt;Other;2\ndata\\same.txt;Same Two;3\n";
  // The entries of the shared path appear once, although two levels hold them in memory, and still
  // in loaded order because nothing was filed.
  const std::string loaded = levels + "HIGHSCORE\ndata\\same.txt;X;500\ndata\\same.txt;W;300\ndata\\other.txt;Z;700\n";

  // The second pass reads what the first one saved. Had the save written the list once per level,
  // the next load would give X, W, X, W and the file would grow with every start.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    GameDataStore store = loadQuietly(file);
    EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"X", "W"}));
    EXPECT_EQ(names(store.highscores[2]), (std::vector<std::string>{"X", "W"}));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readFile(file), loaded);
  }

  {
    GameDataStore store = loadQuietly(file);
    store.fileResult(HighscoreEntry("data\\same.txt", "NEW", 400));
    ASSERT_TRUE(store.save());
  }
  // Filing sorted the shared list before the save; the list of the other path is unchanged.
  EXPECT_EQ(readFile(file), levels + "HIGHSCORE\ndata\\same.txt;W;300\ndata\\same.txt;NEW;400\ndata\\same.txt;X;500\n"
                                     "data\\other.txt;Z;700\n");
  GameDataStore store = loadQuietly(file);
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"W", "NEW", "X"}));
  EXPECT_EQ(names(store.highscores[2]), names(store.highscores[0]));

  // Still the best five, once, however many races follow.
  for (int race = 0; race < 4; ++race) store.fileResult(HighscoreEntry("data\\same.txt", "R" + std::to_string(race), 100 + race));
  ASSERT_TRUE(store.save());
  // Seven results compete for five places: the four new ones at 100 to 103 ms and W at 300 stay,
  // NEW at 400 and X at 500 drop out.
  EXPECT_EQ(readFile(file), levels + "HIGHSCORE\ndata\\same.txt;R0;100\ndata\\same.txt;R1;101\ndata\\same.txt;R2;102\n"
                                     "data\\same.txt;R3;103\ndata\\same.txt;W;300\ndata\\other.txt;Z;700\n");
}

TEST(GameDataStore, AllLoadedScoresAreKeptUntilTheFirstRaceKeepsTheBestFive) {
  GameDataStore store = loadQuietly(FIXTURES + "seven_scores.txt");
  ASSERT_EQ(store.highscores.size(), 1u);
  // Loading neither sorts nor shortens: all seven stay in file order.
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));

  // Equal times keep their order, and a new record ranks after a stored one.
  store.fileResult(HighscoreEntry("data\\seven.txt", "NEW", 3000));
  // The new result makes eight, which are sorted and cut to five; A, C and G fall out.
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"D", "B", "F", "NEW", "E"}));
  EXPECT_EQ(store.highscores[0][3].timeText, "00:03.00");

  // A time slower than all five leaves the full list as it was.
  store.fileResult(HighscoreEntry("data\\seven.txt", "SLOW", 60000));
  EXPECT_EQ(names(store.highscores[0]), (std::vector<std::string>{"D", "B", "F", "NEW", "E"}));
}

TEST(GameDataStore, LinesWithoutTheirFieldsAreSkippedAndNamed) {
  testing::internal::CaptureStdout();
  const GameDataStore store(FIXTURES + "malformed_lines.txt");
  const std::string path = FIXTURES + "malformed_lines.txt";
  // Line numbers start at 1 with the header. A bad line costs only itself: reading goes on, and
  // the good lines end up in the lists below.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TEST\n"
            "Fehlerhafte Zeile in " + path + ", Zeile 3, uebersprungen\n"
            "Fehlerhafte Zeile in " + path + ", Zeile 5, uebersprungen\n"
            "Fehlerhafte Zeile in " + path + ", Zeile 7, uebersprungen\n");
  ASSERT_EQ(store.levels.size(), 1u);
  ASSERT_EQ(store.highscores[0].size(), 2u);
  EXPECT_EQ(store.highscores[0][0].playerName, "FINE");
  EXPECT_EQ(store.highscores[0][1].milliseconds, INT_MAX) << "out-of-range numbers saturate";
}

TEST(GameDataStore, OverlongLinesContinueAsTheNextLine) {
  TempDir dir;
  const std::string longName(250, 'N');
  writeFile(dir.file("g.txt"), "LEVEL\ndata\\x.txt;" + longName + ";12\nHIGHSCORE\n");
  testing::internal::CaptureStdout();
  const GameDataStore store(dir.file("g.txt"));
  const std::string out = testing::internal::GetCapturedStdout();
  // The first 199 characters hold only one separator; the rest ("NNN...;12") only one too.
  EXPECT_EQ(out, "Fehlerhafte Zeile in " + dir.file("g.txt") + ", Zeile 2, uebersprungen\n" +
                     "Fehlerhafte Zeile in " + dir.file("g.txt") + ", Zeile 2, uebersprungen\n");
  EXPECT_TRUE(store.levels.empty());
}

// Runs a save in a child process with `resource` limited to `limit`; with `survive` the
// child outlives a write past the file size limit (a full disk), else it is killed there.
int saveInChildWithLimit(const GameDataStore& store, int resource, rlim_t limit, bool survive,
                         std::string& childOutput) {
  // Carries the child's standard output back to the parent, which could not otherwise see what the
  // save printed there.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  // The child works on its own copy of the store but on the same files, so the parent can check
  // the disk afterwards.
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    // The output now goes through descriptor 1, and the copies must go: the parent sees the end of
    // the output only once every write end is closed.
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // SIGXFSZ normally ends a process with a core dump; a limit of zero keeps such a file from
    // being left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // With the signal ignored, a write past the limit fails with an error that the save can notice
    // and report.
    if (survive) signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{limit, limit};
    // Set last, so the limit bears on the save and not on the setup above.
    setrlimit(resource, &limited);
    const bool saved = store.save();
    // _exit does not flush stdio, and output to a pipe is buffered, so the message would be lost
    // without this.
    std::fflush(stdout);
    // Ends the child here, without exit handlers. If it returned, it would run the rest of the
    // tests a second time.
    _exit(saved ? 0 : 1);
  }
  // While the parent holds a write end itself, read would wait forever instead of returning 0.
  close(pipeEnds[1]);
  char buffer[256];
  ssize_t count;
  while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) childOutput.append(buffer, count);
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after reading to the end, so a child with much output cannot block on a full
  // pipe while the parent waits for it.
  waitpid(child, &status, 0);
  // This is the raw wait status; callers take it apart with WIFEXITED, WEXITSTATUS and the like.
  return status;
}

TEST(GameDataStore, SaveThatCannotWriteReportsAndKeepsTheOldFile) {
  TempDir dir;
  const std::string old = readFile(FIXTURES + "written_format.txt");
  writeFile(dir.file("g.txt"), old);
  GameDataStore store = loadQuietly(dir.file("g.txt"));
  // Makes the store differ from the file, so an unchanged file proves that nothing was written.
  store.fileResult(HighscoreEntry(store.levels[0].path, "NEWCOMER", 1000));
  // No file can be opened beside standard input, output and error: the new file is never made.
  std::string output;
  const int status = saveInChildWithLimit(store, RLIMIT_NOFILE, 3, true, output);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 1 stands for a save that returned false.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(output, "Fehler beim Speichern der Spieldaten\n");
  EXPECT_EQ(readFile(dir.file("g.txt")), old);

  GameDataStore missingFolder = loadQuietly(dir.file("g.txt"));
  testing::internal::CaptureStdout();
  // The path is changed only after a good load, so the failure comes from the save alone.
  missingFolder.filePath = dir.file("no/such/folder/g.txt");
  EXPECT_FALSE(missingFolder.save());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fehler beim Speichern der Spieldaten\n");
}

TEST(GameDataStore, FullDiskOrKillDuringSaveLeavesTheOldFileIntact) {
  TempDir dir;
  const std::string old = readFile(FIXTURES + "written_format.txt");
  writeFile(dir.file("g.txt"), old);
  GameDataStore store = loadQuietly(dir.file("g.txt"));
  // Each line is at least 25 characters, so the text is over 5000 bytes and must cross the limit
  // of 100.
  for (int i = 0; i < 200; ++i) store.levels.emplace_back("data\\filler" + std::to_string(i) + ".txt", "Filler", i);
  // Keeps one list per level; the added ones are empty.
  store.highscores.resize(store.levels.size());

  std::string output;
  const int fullDisk = saveInChildWithLimit(store, RLIMIT_FSIZE, 100, true, output);
  ASSERT_TRUE(WIFEXITED(fullDisk));
  EXPECT_EQ(WEXITSTATUS(fullDisk), 1);
  EXPECT_EQ(output, "Fehler beim Speichern der Spieldaten\n");
  EXPECT_EQ(readFile(dir.file("g.txt")), old);

  // The helper appends to the string, so the message of the first run has to go.
  output.clear();
  const int killed = saveInChildWithLimit(store, RLIMIT_FSIZE, 100, false, output);
  // Here the child dies in the middle of writing and no error handling runs. The old file survives
  // only because the new content does not go straight into it.
  ASSERT_TRUE(WIFSIGNALED(killed));
  EXPECT_EQ(WTERMSIG(killed), SIGXFSZ);
  EXPECT_EQ(readFile(dir.file("g.txt")), old);
}

}  // namespace
