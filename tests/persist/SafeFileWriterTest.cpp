// Saving as others see it: another user watching the folder, a save killed half-way, a full file
// system. Both kinds of temporary file are checked where both can occur.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "MathEngine.h"
#include "ScratchFolder.h"
#include "WholeFile.h"

namespace termulo_test {
namespace {

using Temporary = SafeFileWriter::Temporary;

const char* KindName(Temporary kind) { return kind == Temporary::Unnamed ? "unnamed" : "named"; }

// Writes `content` to `path` as a save does, with the given kind of temporary file.
bool WriteSafely(Temporary kind, const std::string& path, const std::string& content) {
  SafeFileWriter out(kind);
  if (!out.Open(path)) return false;
  out.Put(content);
  return out.Commit();
}

// A state of `count` variables.
void Fill(MathEngine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.DefineVariable("v" + std::to_string(i), i * 0.5, false);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SafeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

  ScratchFolder folder;
};

// While the text is written, an unnamed temporary file shows nowhere; a named one shows as a
// hidden file for its owner alone. Either takes the old file's permissions before it replaces
// the file, and a new file those any new file gets.
TEST_F(SafeFileWriterTest, TheTemporaryFileIsHiddenOrPrivateUntilItIsComplete) {
  const std::string path = folder.Path("s.tul");
  for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    SCOPED_TRACE(KindName(kind));
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const std::vector<std::string> before = folder.Snapshot();
    {
      SafeFileWriter out(kind);
      ASSERT_TRUE(out.Open(path));
      out.Put("new");
      std::vector<std::string> hidden;
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) {
        if (entry.path().filename() != "s.tul") hidden.push_back(entry.path().string());
      }
      if (kind == Temporary::Unnamed) {
        EXPECT_TRUE(hidden.empty());
      } else {
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_TRUE(hidden[0].starts_with(folder.Path(".")));
        EXPECT_EQ(ModeOf(hidden[0]), 0600u);
      }
      ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(folder.Snapshot(), std::vector<std::string>{"/s.tul = new"});
    EXPECT_EQ(ModeOf(path), 0644u);

    // Dropped before Commit: nothing changes.
    {
      SafeFileWriter out(kind);
      ASSERT_TRUE(out.Open(path));
      out.Put("never");
    }
    EXPECT_EQ(folder.Snapshot(), std::vector<std::string>{"/s.tul = new"});

    const std::string created = folder.Path("new.tul");
    const mode_t previous = umask(027);
    const bool written = WriteSafely(kind, created, "x");
    umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(created), 0640u);
    std::filesystem::remove(created);
  }
}

// Another user lists the folder as fast as he can during many saves of a private file, keeps
// open every file there that he can open, and reads them all once the saves are done.
TEST_F(SafeFileWriterTest, AnotherUserNeverReadsAPrivateFileWhileItIsSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to watch the folder as the user nobody";
  const std::string path = folder.Path("s.tul");
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
  MathEngine engine;
  Fill(engine, 300);
  // New files would be readable by all, so only the narrowing to the old file's permissions
  // keeps the temporary file private.
  const mode_t previousMask = umask(022);
  for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    SCOPED_TRACE(KindName(kind));
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const std::string watched = folder.Path("");
    const ChildResult watcher = RunInChild(
        [&](int report) {
          close(stop[1]);
          if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 3;
          std::vector<int> opened;
          Report(report, "watching\n");
          for (pollfd done{stop[0], POLLIN, 0}; poll(&done, 1, 0) == 0;) {
            DIR* dir = opendir(watched.c_str());
            if (dir == nullptr) return 4;
            while (const dirent* entry = readdir(dir)) {
              const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NONBLOCK);
              if (fd >= 0) opened.push_back(fd);
            }
            closedir(dir);
          }
          int leaked = 0;
          for (const int fd : opened) {
            char buffer[64] = {};
            if (read(fd, buffer, sizeof buffer - 1) > 0 &&
                std::string_view(buffer).starts_with("[Allgemein]")) {
              ++leaked;
            }
            close(fd);
          }
          // The folder and its parent, opened as well, give nothing to read.
          Report(report, "leaked " + std::to_string(leaked) + "\n");
          return 0;
        },
        [&](pid_t) {
          close(stop[0]);
          for (int i = 0; i < 200; ++i) {
            const bool saved = kind == Temporary::Unnamed
                                   ? engine.SaveState(path)
                                   : WriteSafely(kind, path, "[Allgemein]\r\r\nsecret\r\r\n");
            if (!saved) ADD_FAILURE() << "save " << i << ": " << engine.StateFailure();
          }
          close(stop[1]);
        });
    ASSERT_TRUE(watcher.Succeeded()) << watcher.Describe();
    EXPECT_EQ(watcher.report, "watching\nleaked 0\n");
    EXPECT_EQ(ModeOf(path), 0600u);
  }
  umask(previousMask);
}

// A save killed at any moment leaves the file old or new and no temporary file beside it.
TEST_F(SafeFileWriterTest, AKilledSaveLeavesNoTemporaryFile) {
  const std::string path = folder.Path("s.tul");
  MathEngine engine;
  // About 8 MB, so that a save takes long enough to be killed in the middle of it.
  Fill(engine, 250000);
  ASSERT_TRUE(engine.SaveState(path));
  const std::string saved = ReadBytes(path);
  const std::string old = "[Allgemein]\r\r\nVersion = 0.52\r\r\n";
  int round = 0;
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    for (int delay = 5; delay <= 125; delay += 30, ++round) {
      SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
      ASSERT_TRUE(WriteBytes(path, old));
      const ChildResult child = RunInChild(
          [&](int) {
            for (;;) engine.SaveState(path);
            return 0;
          },
          [&](pid_t pid) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            kill(pid, signal);
          });
      EXPECT_FALSE(child.exited);
      EXPECT_EQ(child.code, signal);
      const std::vector<std::string> entries = folder.Snapshot();
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_TRUE(entries[0] == "/s.tul = " + old || entries[0] == "/s.tul = " + saved)
          << entries[0].substr(0, 80);
    }
  }
}

// On a full file system the save fails with the system's reason; the old file stays, and the
// temporary file, named or not, is gone with the room it took.
TEST_F(SafeFileWriterTest, AFullFileSystemKeepsTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string mounted = folder.Path("small");
  std::filesystem::create_directory(mounted);
  if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  // Unmounted also when a check fails, so that the scratch folder can go.
  const struct Unmount {
    const std::string& path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{mounted};
  const std::string path = mounted + "/s.tul";
  // About 500 KB.
  MathEngine engine;
  Fill(engine, 20000);
  for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    SCOPED_TRACE(KindName(kind));
    ASSERT_TRUE(WriteBytes(path, "old"));
    EXPECT_FALSE(WriteSafely(kind, path, std::string(1 << 20, 'x')));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mounted),
                            std::filesystem::directory_iterator()),
              1);
  }
  EXPECT_FALSE(engine.SaveState(path));
  EXPECT_EQ(engine.StateFailure(), path + ": No space left on device");
  EXPECT_EQ(ReadBytes(path), "old");
  // All the room is free again.
  EXPECT_TRUE(WriteSafely(Temporary::Unnamed, mounted + "/again.tul", std::string(200000, 'y')));
}

}  // namespace
}  // namespace termulo_test
