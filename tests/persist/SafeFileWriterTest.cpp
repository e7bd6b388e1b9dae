// Saving as others see it: another user watching the folder, a save killed half-way, a full file
// system. Both kinds of temporary file are checked where both can occur.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "EngineState.h"
#include "FailureDescription.h"
#include "FolderTest.h"
#include "OrdinaryUser.h"
#include "SafeFile.h"
#include "ScratchFolder.h"
#include "termulo/MathEngine.h"

namespace termulo_test {

using namespace termulo;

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

using SafeFileWriterTest = FolderTest;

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

// Another user watches the folder during many saves of a private file: he opens every file the
// moment it appears there, keeps what he could open, and reads it once the saves are done. He
// and the saver share one processor, so that his wake-up on a new file interrupts the saver.
TEST_F(SafeFileWriterTest, AnotherUserNeverReadsAPrivateFileWhileItIsSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to watch the folder as the user nobody";
  const std::string path = folder.Path("s.tul");
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
  MathEngine engine;
  Fill(engine, 300);
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  // New files would be readable by all, so only the narrowing to the old file's permissions
  // keeps the temporary file private.
  const mode_t previousMask = umask(022);
  for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    SCOPED_TRACE(KindName(kind));
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    int stop[2];
    int ready[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(ready), 0);
    const std::string watched = folder.Path("");
    const ChildResult watcher = RunInChild(
        [&](int report) {
          close(stop[1]);
          close(ready[0]);
          if (!BecomeOrdinaryUser()) return 3;
          const int events = inotify_init1(IN_CLOEXEC);
          const int dir = open(watched.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
          if (events < 0 || dir < 0 ||
              inotify_add_watch(events, watched.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            return 4;
          }
          Report(report, "watching\n");
          close(ready[1]);
          std::vector<int> opened;
          alignas(inotify_event) char buffer[4096];
          for (;;) {
            pollfd waiting[] = {{events, POLLIN, 0}, {stop[0], POLLIN, 0}};
            if (poll(waiting, 2, -1) < 0) continue;
            if ((waiting[0].revents & POLLIN) == 0) break;
            const ssize_t count = read(events, buffer, sizeof buffer);
            for (ssize_t at = 0; at < count;) {
              const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
              const int fd = openat(dir, event->name, O_RDONLY | O_NONBLOCK);
              if (fd >= 0) opened.push_back(fd);
              at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
          }
          int leaked = 0;
          for (const int fd : opened) {
            char text[64] = {};
            if (read(fd, text, sizeof text - 1) > 0 &&
                std::string_view(text).starts_with("[Allgemein]")) {
              ++leaked;
            }
          }
          Report(report, "opened " + std::to_string(opened.size()) + ", leaked " +
                             std::to_string(leaked) + "\n");
          return 0;
        },
        [&](pid_t child) {
          close(stop[0]);
          close(ready[1]);
          sched_setaffinity(child, sizeof one, &one);
          sched_setaffinity(0, sizeof one, &one);
          // The watch is in place once the watcher closes his end.
          char none;
          while (read(ready[0], &none, 1) < 0 && errno == EINTR) {
          }
          close(ready[0]);
          for (int i = 0; i < 200; ++i) {
            StateFailure failure;
            const bool saved = kind == Temporary::Unnamed
                                   ? SaveState(engine, path, &failure)
                                   : WriteSafely(kind, path, "[Allgemein]\r\r\nsecret\r\r\n");
            if (!saved) ADD_FAILURE() << "save " << i << ": " << Described(failure);
          }
          sched_setaffinity(0, sizeof all, &all);
          close(stop[1]);
        });
    ASSERT_TRUE(watcher.Succeeded()) << watcher.Describe();
    EXPECT_EQ(watcher.report, "watching\nopened 0, leaked 0\n");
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
  ASSERT_TRUE(SaveState(engine, path));
  const std::string saved = ReadBytes(path);
  const std::string old = "[Allgemein]\r\r\nVersion = 0.52\r\r\n";
  int round = 0;
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    for (int delay = 5; delay <= 125; delay += 30, ++round) {
      SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
      ASSERT_TRUE(WriteBytes(path, old));
      const ChildResult child = RunInChild(
          [&](int) {
            for (;;) SaveState(engine, path);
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
  StateFailure failure;
  EXPECT_FALSE(SaveState(engine, path, &failure));
  EXPECT_EQ(Described(failure), "write error - No space left on device");
  EXPECT_EQ(ReadBytes(path), "old");
  // All the room is free again.
  EXPECT_TRUE(WriteSafely(Temporary::Unnamed, mounted + "/again.tul", std::string(200000, 'y')));
}

struct LinkCase {
  const char* label;
  mode_t folderMode;
  uid_t folderOwner;
  uid_t linkOwner;
  bool followed;
};

// In a folder that everyone may write to and whose sticky bit keeps others' files, a link that
// another user planted is not followed: the save would replace the file it points at, which that
// user could not have written. Links of the saver or of the folder's owner are followed, and so
// is any link elsewhere.
TEST_F(SafeFileWriterTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to the user nobody";
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0755), 0);
  const std::string victim = folder.Path("victim.conf");
  const std::string shared = folder.Path("shared");
  const std::string path = shared + "/calc.tul";
  const std::vector<LinkCase> cases = {
      {"another user's link in a sticky shared folder", 01777, 0, kNobody, false},
      {"the saver's own link there", 01777, 0, 0, true},
      {"a link of the folder's owner", 01777, kNobody, kNobody, true},
      {"a shared folder without the sticky bit", 0777, 0, kNobody, true},
      {"a sticky folder only its owner may write to", 01755, 0, kNobody, true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteBytes(victim, "ROOT DATA\n"));
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_EQ(lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);

    MathEngine engine;
    StateFailure failure;
    EXPECT_EQ(SaveState(engine, path, &failure), c.followed);
    EXPECT_EQ(ReadBytes(victim).starts_with("[Allgemein]"), c.followed);
    EXPECT_EQ(Described(failure), c.followed ? "" : "link refused - Permission denied");
    // The link stays either way.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    std::filesystem::remove_all(shared);
  }

  // A chain of links is checked link by link: the saver's own link leads to a planted one.
  std::filesystem::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_TRUE(WriteBytes(victim, "ROOT DATA\n"));
  ASSERT_EQ(symlink(victim.c_str(), (shared + "/planted").c_str()), 0);
  ASSERT_EQ(lchown((shared + "/planted").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(symlink("planted", path.c_str()), 0);
  MathEngine engine;
  EXPECT_FALSE(SaveState(engine, path));
  EXPECT_EQ(ReadBytes(victim), "ROOT DATA\n");
}

// A save over another user's file leaves it his, with its permissions, its access control list
// and its own extended attributes, so that he can still read it.
TEST_F(SafeFileWriterTest, TheOldFilesOwnerGroupAndAttributesAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save over a file of the user nobody";
  constexpr uid_t kNobody = 65534;
  const std::string path = folder.Path("s.tul");
  for (const Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    SCOPED_TRACE(KindName(kind));
    ASSERT_TRUE(WriteBytes(path, "old"));
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool attributes = setxattr(path.c_str(), "user.origin", "kept", 4, 0) == 0;
    // An access control list that lets the user daemon (1) read the file: the owner, the user,
    // the owner's group, the mask and the others, as the system stores it.
    const std::uint32_t acl[] = {2,  // version
                                 0x0001 | (6u << 16),
                                 0xffffffff,  // owner rw
                                 0x0002 | (4u << 16),
                                 1,  // user 1 r
                                 0x0004 | (4u << 16),
                                 0xffffffff,  // group r
                                 0x0010 | (4u << 16),
                                 0xffffffff,  // mask r
                                 0x0020 | (0u << 16),
                                 0xffffffff};  // others none
    const bool lists = setxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;

    ASSERT_TRUE(WriteSafely(kind, path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (attributes) {
      char value[16] = {};
      EXPECT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
      EXPECT_STREQ(value, "kept");
    }
    if (lists) {
      std::uint32_t copied[sizeof acl / sizeof acl[0] + 1] = {};
      EXPECT_EQ(getxattr(path.c_str(), "system.posix_acl_access", copied, sizeof copied),
                static_cast<ssize_t>(sizeof acl));
      EXPECT_EQ(std::memcmp(copied, acl, sizeof acl), 0);
    }
  }
}

// The part of a temporary file's name that stands for this process's machine boot, PID
// namespace and user, as a named temporary file that a save makes shows it.
std::string ScopeOfThisProcess(const ScratchFolder& folder) {
  SafeFileWriter writer(SafeFileWriter::Temporary::Named);
  EXPECT_TRUE(writer.Open(folder.Path("probe.tul"))) << termulo_test::Described(writer.Failure());
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".termulo-")) return name.substr(9, name.find('-', 9) - 9);
  }
  return "(none)";
}

// A save killed between naming its temporary file and renaming it leaves that file behind; the
// next save into the folder removes it, and only what is surely such a file of a process that
// has ended: not a file of a running save, of another user, of another machine or PID
// namespace, with a second name, or of another name.
TEST_F(SafeFileWriterTest, TheNextSaveRemovesWhatAKilledSaveLeftBehind) {
  const std::string scope = ScopeOfThisProcess(folder);
  ASSERT_EQ(scope.size(), 16u);
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string ours = ".termulo-" + scope + "-";
  const std::string left = ours + std::to_string(ended) + "-5f3a.tmp";
  const std::string running = ours + std::to_string(getppid()) + "-5f3a.tmp";
  std::string otherScope = scope;
  otherScope[0] = otherScope[0] == 'f' ? '0' : 'f';
  std::vector<std::string> kept = {
      running,
      ".termulo-5f3a.tmp",
      ours + std::to_string(ended) + "-5f3a.tmp.bak",
      ours + std::to_string(ended) + "-linked.tmp",
      ".termulo-" + otherScope + "-" + std::to_string(ended) + "-5f3a.tmp",
      ".termulo-" + std::to_string(ended) + "-5f3a.tmp"};
  for (const std::string& name : kept) ASSERT_TRUE(WriteBytes(folder.Path(name), "x"));
  ASSERT_TRUE(WriteBytes(folder.Path(left), "secret"));
  const std::string twice = ours + std::to_string(ended) + "-77.tmp";
  ASSERT_TRUE(WriteBytes(folder.Path(twice), "x"));
  ASSERT_EQ(link(folder.Path(twice).c_str(), folder.Path("second name").c_str()), 0);
  kept.push_back(twice);
  kept.push_back("second name");
  if (geteuid() == 0) {
    const std::string others = ours + std::to_string(ended) + "-88.tmp";
    ASSERT_TRUE(WriteBytes(folder.Path(others), "x"));
    ASSERT_EQ(chown(folder.Path(others).c_str(), 65534, 65534), 0);
    kept.push_back(others);
  }
  kept.push_back("s.tul");
  std::sort(kept.begin(), kept.end());

  MathEngine engine;
  ASSERT_TRUE(SaveState(engine, folder.Path("s.tul")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, kept);
}

}  // namespace
}  // namespace termulo_test
