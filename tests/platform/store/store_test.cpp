/*
 * Runs Store and AtomicFile against real files in a temporary folder, mostly by setting values
 * through one Store and reading them back through a second one on the same folder. Loading happens
 * when a Store is constructed, which is also when stale temporary files are swept; a SetInt that
 * changes something saves at once through a temporary file and a rename. Several tests therefore
 * depend on whether files are planted before or after the Store is made. Log lines go to a memory
 * sink, so silence and exact messages can be checked as well as file contents.
 */
#include "platform/store/store.hpp"

#include "platform/log/debug.hpp"
#include "platform/store/atomic_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <fmt/format.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Gives each test its own folder and log. The sink is registered with the global Debug in SetUp
// and taken out in TearDown, so that lines from one test do not reach the sink of another.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::AddSink(log); }
  void TearDown() override { Debug::RemoveSink(log); }

  fs::path File() const { return dir.path / "prefs.txt"; }
  // Whatever a save left in the folder besides the prefs file itself.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    // A folder standing at File() is left out too, so its contents do not count as leftovers.
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path() != File()) names.push_back(e.path().filename().string());
    return names;
  }

  TempDir dir;
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(StoreTest, ValuesSurviveANewStoreOnTheSameFolder) {
  {
    // The inner block ends this Store before the next one is made, so the values below can come
    // from the file alone. The stored 0 against a default of 1 shows that zero is not mistaken for
    // an absent key.
    Store store(dir.path);
    store.SetInt("Level", 4);
    store.SetInt("ToggleHaptic", 0);
  }
  Store again(dir.path);
  EXPECT_EQ(again.GetInt("Level", 1), 4);
  EXPECT_EQ(again.GetInt("ToggleHaptic", 1), 0);
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(StoreTest, AbsentKeyGivesTheDefault) {
  Store store(dir.path);
  store.SetInt("Level", 2);
  EXPECT_EQ(store.GetInt("ToggleHaptic", 1), 1);
  // A second default gives a second answer: asking for an absent key does not store the default,
  // which HasKey confirms.
  EXPECT_EQ(store.GetInt("ToggleHaptic", -5), -5);
  EXPECT_FALSE(store.HasKey("ToggleHaptic"));
  EXPECT_TRUE(store.HasKey("Level"));
}

TEST_F(StoreTest, MissingFileReadsEmptySilently) {
  Store store(dir.path);
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(log->lines.empty());
  // Loading does not create the file; that waits for the first save.
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(StoreTest, MissingFolderIsCreatedOnFirstSave) {
  fs::path nested = dir.path / "a" / "b";
  Store store(nested);
  store.SetInt("Level", 2);
  EXPECT_TRUE(store.saved());
  EXPECT_EQ(Store(nested).GetInt("Level", 1), 2);
}

TEST_F(StoreTest, CorruptFileReadsEmptyAndLogsOneLineNamingIt) {
  WriteText(File(), "pogosaw-prefs 1\nLevel 7\nToggle");
  Store store(dir.path);
  EXPECT_TRUE(store.values().empty());
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0],
            "Store: ignoring unreadable file " + File().string() + " (line 3: incomplete last line (file truncated))");
  EXPECT_EQ(log->warnings, log->lines) << "a lost save is a warning, shown where warnings are";
}

TEST_F(StoreTest, CorruptFileIsLeftAloneUntilTheFirstSave) {
  const std::string garbled = "pogosaw-prefs 1\nLevel ?\n";
  WriteText(File(), garbled);
  Store store(dir.path);
  // Loading neither changes nor renames the damaged file. It is moved to the .bad name when a save
  // is about to need its place.
  EXPECT_EQ(ReadText(File()), garbled);
  EXPECT_FALSE(fs::exists(dir.path / "prefs.txt.bad"));

  store.SetInt("Level", 1);
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad"), garbled);
  EXPECT_EQ(Store(dir.path).GetInt("Level", 0), 1);
  EXPECT_TRUE(log->Contains("kept unreadable file as " + (dir.path / "prefs.txt.bad").string()));
}

TEST_F(StoreTest, AnEarlierKeptCopyIsNotOverwritten) {
  WriteText(dir.path / "prefs.txt.bad", "first bad copy");
  WriteText(File(), "second bad copy");
  Store store(dir.path);
  store.SetInt("Level", 3);
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad"), "first bad copy");
  // Numbering of the copies starts at 2, the unnumbered name being the first.
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad.2"), "second bad copy");
}

TEST_F(StoreTest, WithEveryKeptCopyNameTakenTheNewestReplacesTheLastAndSavesGoOn) {
  WriteText(dir.path / "prefs.txt.bad", "copy 1");
  // Together with the plain .bad name this takes up 100 names, .bad.2 to .bad.100 being the other
  // 99. The new copy then has to replace number 100, while the older ones stay as they were.
  for (int n = 2; n <= 100; ++n) WriteText(dir.path / ("prefs.txt.bad." + std::to_string(n)), "copy " + std::to_string(n));
  WriteText(File(), "newest bad copy");
  Store store(dir.path);
  store.SetInt("Level", 4);
  EXPECT_TRUE(store.saved());
  EXPECT_EQ(Store(dir.path).GetInt("Level", 1), 4);
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad"), "copy 1");
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad.99"), "copy 99");
  EXPECT_EQ(ReadText(dir.path / "prefs.txt.bad.100"), "newest bad copy");
  EXPECT_FALSE(fs::exists(dir.path / "prefs.txt.bad.101")) << "the copies stay capped";
}

TEST_F(StoreTest, OversizedFileIsRefusedWithoutReadingIt) {
  // 100 KiB is over the 64 KiB limit. The text would also fail to parse, so the message expected
  // below shows that the size is checked first.
  WriteText(File(), std::string(100 * 1024, 'x'));
  Store store(dir.path);
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(log->Contains("(larger than 64 KiB)"));
}

TEST_F(StoreTest, FolderInPlaceOfTheFileIsUnreadableAndMovedAside) {
  fs::create_directory(File());
  Store store(dir.path);
  EXPECT_TRUE(log->Contains("(not a regular file)"));
  // The Store found the folder unreadable when it loaded, so this save moves it aside like a
  // damaged file and then has the name free.
  store.SetInt("Level", 2);
  EXPECT_TRUE(store.saved());
  EXPECT_TRUE(fs::is_directory(dir.path / "prefs.txt.bad"));
  EXPECT_EQ(Store(dir.path).GetInt("Level", 1), 2);
}

TEST_F(StoreTest, SaveLeavesNoTemporaryFileAndACompleteTarget) {
  Store store(dir.path);
  store.SetInt("Level", 9);
  store.SetInt("Level", 10);
  // The second save replaces the first file as a whole; neither leaves its temporary file behind.
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadText(File()), StoreFile::Format({{"Level", 10}}));
}

// Another process saving into the same folder holds its own temporary file: under the old
// fixed name, `prefs.txt.tmp`, and under the names of today's writers.
TEST_F(StoreTest, AnotherWritersTemporaryFileDoesNotStopTheSave) {
  // TempPath gives a new name on each call, so this folder has the form of a current writer's file
  // but not the name the save below will use.
  const fs::path others[] = {dir.path / "prefs.txt.tmp", AtomicFile::TempPath(File())};
  for (const fs::path& p : others) fs::create_directory(p);
  Store store(dir.path);
  store.SetInt("Level", 4);
  EXPECT_TRUE(store.saved());
  EXPECT_EQ(Store(dir.path).GetInt("Level", 1), 4);
  for (const fs::path& p : others) EXPECT_TRUE(fs::is_directory(p)) << p << " is not ours to touch";
  // Just the two planted folders: the save's own temporary file has been renamed away.
  EXPECT_EQ(Leftovers().size(), 2u);
}

// A rename over a link or a special file would put a plain file in its place.
TEST_F(StoreTest, AWholeFileWriteKeepsLinksAndRefusesSpecialFiles) {
  const fs::path file = dir.path / "real.txt", link = dir.path / "link", chain = dir.path / "chain";
  std::ofstream(file) << "old";
  fs::create_symlink("real.txt", link);
  // Writing to `chain` has to follow two links, chain to link to real.txt, and replace the file at
  // the end. The target "real.txt" is relative and is resolved from the folder the link is in.
  fs::create_symlink(link, chain);
  EXPECT_EQ(AtomicFile::Write(chain, "new"), "");
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(file), "new");

  const fs::path fifo = dir.path / "fifo", loop = dir.path / "loop", device = dir.path / "null";
  // Opening a FIFO for writing normally waits for a reader, so a write that did not recognise it
  // first could hang here instead of returning an error.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The link names itself, so following it never arrives at a file.
  fs::create_symlink("loop", loop);
  struct Case {
    fs::path path;
    const char* why;
  };
  std::vector<Case> cases = {
      {fifo, "it is a FIFO, not a regular file"},
      {dir.path, "it is a folder, not a regular file"},
      {loop, "its links go round or run too deep"},
  };
  const bool devices = MakeNullDevice(device);
  // Where the device node could not be made, this case is left out and the check on it further
  // down passes without looking.
  if (devices) cases.push_back({device, "it is a device, not a regular file"});
  for (const Case& c : cases) {
    const std::string error = AtomicFile::Write(c.path, "x");
    EXPECT_EQ(error, "cannot replace " + c.path.string() + ": " + c.why);
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(!devices || fs::is_character_file(device));
  EXPECT_TRUE(fs::is_symlink(loop));
}

// A file written again keeps the permissions its owner gave it (a 0600 file stays private);
// a new one gets the usual 0644 less the umask.
TEST_F(StoreTest, AWholeFileWriteKeepsTheFilesPermissions) {
  const fs::path kept = dir.path / "private.txt", fresh = dir.path / "fresh.txt";
  std::ofstream(kept) << "old";
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(AtomicFile::Write(kept, "new"), "");
  EXPECT_EQ(ReadText(kept), "new");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // The umask belongs to the whole process, so it is set to a known value for this write and put
  // back after it. 0644 less 022 is still 0644, but under a umask of 077 the new file would get
  // 0600.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(AtomicFile::Write(fresh, "x"), "");
  ::umask(mask);
  EXPECT_EQ(fs::status(fresh).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// The next temporary names a save of `file` will try, in order.
std::vector<fs::path> NextTempPaths(const fs::path& file, int n) {
  // Asking for a name uses up its number, so the save starts at the one after. From
  // "prefs.txt.123-7.tmp" and n = 4 come the numbers 8 to 11: the last dash is searched for
  // because the folder or id part may hold others, and stoul stops at the dot. No other temporary
  // name may be asked for between this call and the save.
  const std::string now = AtomicFile::TempPath(file).string();
  const std::size_t dash = now.rfind('-');
  const unsigned count = static_cast<unsigned>(std::stoul(now.substr(dash + 1)));
  std::vector<fs::path> out;
  for (int k = 1; k <= n; ++k) out.emplace_back(fmt::format("{}-{}.tmp", now.substr(0, dash), count + k));
  return out;
}

// A save killed half way leaves its temporary file; a later process can get the same id.
// What lies at the names a save tries, file or planted link, is passed over and left alone.
TEST_F(StoreTest, ASaveGoesRoundWhatLiesAtItsTemporaryNames) {
  // The Store has to exist before the names are taken: its sweep at start would remove plain files
  // carrying this process's id.
  Store store(dir.path);
  const fs::path victim = dir.path / "victim.txt";
  std::ofstream(victim) << "mine";
  const std::vector<fs::path> taken = NextTempPaths(File(), 4);
  // Names 0 and 2 become plain files and 1 and 3 links to `victim`, so the save has to pass over
  // both kinds to reach a free name.
  for (std::size_t k = 0; k < taken.size(); ++k) {
    if (k % 2 == 0)
      std::ofstream(taken[k]) << "Level 3\n";
    else
      fs::create_symlink(victim, taken[k]);
  }
  store.SetInt("Level", 7);
  EXPECT_TRUE(store.saved());
  EXPECT_EQ(Store(dir.path).GetInt("Level", 1), 7);
  EXPECT_EQ(ReadText(victim), "mine") << "never written through a link";
  for (std::size_t k = 1; k < taken.size(); k += 2) EXPECT_TRUE(fs::is_symlink(taken[k])) << taken[k];
}

// At start, temporary files of writers that are gone (or had this process's id) go; those
// of a live process, and anything that is not a plain file of that form, stay.
TEST_F(StoreTest, StaleTemporaryFilesAreSweptAtStart) {
  // A child that has exited and been waited for yields an id that belonged to a real process and
  // is now gone. Without the wait it would remain as a zombie, its id still in use. The child
  // leaves through _exit so that it does not run the exit handlers or flush the buffers it
  // inherited from the test program.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string base = File().string();
  const fs::path stale[] = {fmt::format("{}.{}-3.tmp", base, child), fmt::format("{}.{}-0.tmp", base, ::getpid())};
  // Each of these misses one condition for removal: the parent process is still alive, the second
  // name does not end in .tmp, the third has no process id, and the last belongs to another file.
  const fs::path kept[] = {fmt::format("{}.{}-1.tmp", base, ::getppid()),  // its writer may be at work
                           fmt::format("{}.{}-2.tmp", base, child) + "x", dir.path / "prefs.txt.tmp",
                           dir.path / "other.txt.1-1.tmp"};
  for (const fs::path& p : stale) std::ofstream(p) << "Level 3\n";
  for (const fs::path& p : kept) std::ofstream(p) << "Level 3\n";
  // The name fits a dead writer's file, but it is a folder, so it stays and is not part of the 2
  // in the log line.
  const fs::path folder = fmt::format("{}.{}-4.tmp", base, child);
  fs::create_directory(folder);
  Store store(dir.path);
  for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(log->Contains("Store: removed 2 temporary files that an interrupted save left beside")) << log->lines.size();
}

// A prefs file that is a link is saved beside the file it leads to, and swept there.
TEST_F(StoreTest, ALinkedPrefsFileIsSavedAndSweptWhereItLeads) {
  fs::create_directory(dir.path / "real");
  // The link leads to a file that does not exist yet, so the first save has to create it in `real`
  // and leave the link in place.
  fs::create_symlink("real/prefs.txt", File());
  const fs::path stale = fmt::format("{}.{}-0.tmp", (dir.path / "real" / "prefs.txt").string(), ::getpid());
  std::ofstream(stale) << "Level 3\n";
  Store store(dir.path);
  EXPECT_FALSE(fs::exists(stale));
  store.SetInt("Level", 5);
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadText(dir.path / "real" / "prefs.txt"), StoreFile::Format({{"Level", 5}}));
}

TEST_F(StoreTest, TemporaryNamesAreNewOnEveryCallAndStayInTheFolder) {
  const fs::path a = AtomicFile::TempPath(File()), b = AtomicFile::TempPath(File());
  EXPECT_NE(a, b);
  for (const fs::path& p : {a, b}) {
    EXPECT_EQ(p.parent_path(), dir.path) << "a rename only stays atomic within one file system";
    EXPECT_TRUE(p.filename().string().starts_with("prefs.txt.")) << p;
  }
}

TEST_F(StoreTest, FailedSaveKeepsOldFileAndValuesInMemory) {
  // There is nothing unreadable at this point, so the folder put there later is not moved aside,
  // unlike one that was present at loading. The save runs into it and fails.
  Store store(dir.path);
  store.SetInt("Level", 2);

  // A folder with something in it where the file was: the rename over it fails, even for root.
  fs::remove(File());
  fs::create_directory(File());
  WriteText(File() / "kept.txt", "someone's");
  store.SetInt("Level", 3);
  EXPECT_FALSE(store.saved());
  EXPECT_EQ(store.GetInt("Level", 1), 3);
  EXPECT_EQ(ReadText(File() / "kept.txt"), "someone's");
  // The temporary file is removed again after the failed rename.
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_TRUE(log->lines[0].starts_with("Store: cannot save " + File().string())) << log->lines[0];
  EXPECT_TRUE(log->lines[0].ends_with("; values kept in memory")) << log->lines[0];
  EXPECT_EQ(log->warnings, log->lines);

  // Once writing works again, setting the same value still saves what memory holds.
  fs::remove_all(File());
  store.SetInt("Level", 3);
  EXPECT_TRUE(store.saved());
  EXPECT_EQ(Store(dir.path).GetInt("Level", 1), 3);
}

TEST_F(StoreTest, SaveIntoReadOnlyFolderKeepsOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  Store store(dir.path);
  store.SetInt("Level", 2);
  const std::string before = ReadText(File());
  // Without write permission no name can be added to the folder, so the save fails before it
  // touches prefs.txt, which can still be read.
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  store.SetInt("Level", 5);
  // Write permission comes back before the checks, so a failing one cannot leave behind a folder
  // whose contents can't be deleted.
  fs::permissions(dir.path, fs::perms::owner_all);
  EXPECT_FALSE(store.saved());
  EXPECT_EQ(store.GetInt("Level", 1), 5);
  EXPECT_EQ(ReadText(File()), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(StoreTest, UncreatableFolderLogsAndKeepsValues) {
  WriteText(dir.path / "file", "not a folder");
  // A path that runs through a plain file cannot be created by anyone, root included, so this test
  // needs no skip.
  Store store(dir.path / "file" / "data");
  store.SetInt("Level", 2);
  EXPECT_FALSE(store.saved());
  EXPECT_EQ(store.GetInt("Level", 1), 2);
  EXPECT_TRUE(log->Contains("Store: cannot create folder " + (dir.path / "file" / "data").string()));
  EXPECT_EQ(log->warnings, log->lines);
}

TEST_F(StoreTest, UnchangedValueIsNotWrittenAgain) {
  Store store(dir.path);
  store.SetInt("Level", 2);
  fs::remove(File());
  // Had this call saved, the removed file would be back. The shortcut applies while the last save
  // succeeded; after a failed one the same value is written again.
  store.SetInt("Level", 2);
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(StoreTest, InvalidKeyIsRefusedWithALogLine) {
  Store store(dir.path);
  store.SetInt("two words", 1);
  store.SetInt("line\nbreak", 1);
  EXPECT_TRUE(store.values().empty());
  EXPECT_FALSE(fs::exists(File()));
  ASSERT_EQ(log->lines.size(), 2u);
  // The line break in the key is shown as \x0a, which keeps the message on a single log line.
  EXPECT_EQ(log->lines[1], "Store: refused key 'line\\x0abreak' (keys are 1 to 200 printable characters, no spaces)");
}

TEST_F(StoreTest, MemoryStoreWritesNothing) {
  // Made without a folder, the Store has an empty path and keeps its values in memory.
  Store store;
  store.SetInt("Level", 3);
  EXPECT_EQ(store.GetInt("Level", 1), 3);
  EXPECT_TRUE(store.path().empty());
  EXPECT_TRUE(fs::is_empty(dir.path));
}
}  // namespace
