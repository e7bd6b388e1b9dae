/*
 * Checks which reason LoadState and SaveState leave in a StateFailure when a path, a file's
 * content, the user's rights or a size limit stops them. Two table tests run in this process: each
 * row first provokes a failure on a folder, then makes the real call with the same StateFailure
 * and compares its description. The other two tests work in a child process, since a changed user
 * or limit would stay with the test process, and compare the text the child reports back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EngineState.h"
#include "FailureDescription.h"
#include "OrdinaryUser.h"
#include "ScratchFolder.h"
#include "termulo/MathEngine.h"

namespace termulo_test {

using namespace termulo;

namespace {

// The framework builds a new fixture for each test, so each starts with its own folder and the
// same four entries: a file, a folder, a pipe and a broken link.
class StateFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.Valid());
    WriteBytes(folder.Path("plain"), "not a folder");
    std::filesystem::create_directory(folder.Path("sub"));
    // A plain open of a pipe for reading waits until a writer comes, so the load has to refuse it
    // by its kind; otherwise the test would hang instead of failing.
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    // The folder "nowhere" is not created, so the link exists while its target can neither be
    // opened nor created.
    std::filesystem::create_symlink(folder.Path("nowhere/x.tul"), folder.Path("dangling.tul"));
  }

  ScratchFolder folder;
};

struct LoadCase {
  const char* label;
  const char* content;  // nullptr: the name is used as it is
  std::string name;
  std::string reason;  // empty: the load succeeds
};

TEST_F(StateFailureTest, LoadSaysWhyWithThePathInFront) {
  const std::string longLine = "[Allgemein]\nVersion = 0.52\nk = " + std::string(1100, 'v') + "\n";
  const std::vector<LoadCase> cases = {
      {"missing file", nullptr, "missing.tul", "cannot open - No such file or directory"},
      {"missing folder", nullptr, "nofolder/s.tul", "cannot open - No such file or directory"},
      {"file as folder", nullptr, "plain/s.tul", "cannot open - Not a directory"},
      {"folder", nullptr, "sub", "cannot open - Is a directory"},
      {"pipe", nullptr, "pipe", "not a regular file"},
      {"device", nullptr, "/dev/null", "not a regular file"},
      {"line without =", "[Allgemein]\nVersion = 0.52\nplain text\n", "s.tul",
       "line 3: no \"=\" in the line"},
      {"header without ]", "[Allgemein\nVersion = 0.52\n", "s.tul",
       "line 1: section header without \"]\""},
      {"key above every header", "Version = 0.52\n[Allgemein]\n", "s.tul",
       "line 1: key before the first section header"},
      {"lines counted across CR CR LF, empty and comment lines",
       "\r\r\n; c\r\r\n[A]\r\r\n\r\n   \n", "s.tul", "line 5: white space only"},
      {"the piece of a long line is counted as its line", longLine.c_str(), "s.tul",
       "line 3: no \"=\" in the line"},
      {"no general section", "[Variablen]\nx = 1\n", "s.tul", "no section [Allgemein]"},
      {"no version", "[Allgemein]\nFormat = 1\n", "s.tul", "no key Version in section [Allgemein]"},
      {"old version", "[Allgemein]\nVersion = 0.51\n", "s.tul", "version is too old \"0.51\""},
      {"negative version", "[Allgemein]\nVersion = -1\n", "s.tul", "version is too old \"-1\""},
      {"version of letters", "[Allgemein]\nVersion = abc\n", "s.tul",
       "version is not a number \"abc\""},
      {"empty version", "[Allgemein]\nVersion =\n", "s.tul", "version is not a number \"\""},
      {"version nan", "[Allgemein]\nVersion = nan\n", "s.tul", "version is not a number \"nan\""},
      {"state file", "[Allgemein]\nVersion = 0.52\n", "s.tul", ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A name with a leading slash is a device outside the scratch folder and is used unchanged.
    const std::string path = c.name.starts_with('/') ? c.name : folder.Path(c.name);
    if (c.content != nullptr) WriteBytes(path, c.content);
    MathEngine engine;
    // A failure first, so that the case shows that every load replaces it.
    StateFailure failure;
    EXPECT_FALSE(LoadState(engine, folder.Path("sub"), &failure));
    EXPECT_EQ(LoadState(engine, path, &failure), c.reason.empty());
    // In the row that succeeds the reason is empty, so this also shows that a successful load
    // clears the failure left by the call on "sub".
    EXPECT_EQ(Described(failure), c.reason);
  }
}

struct SaveCase {
  const char* label;
  std::string name;
  std::string reason;  // empty: the save succeeds
};

TEST_F(StateFailureTest, SaveSaysWhyWithThePathInFront) {
  // The wording depends on what is already there: "cannot create" where the name does not exist,
  // "not writable" where it does. On Linux /dev/full can be opened but fails each write for lack
  // of space, so the expected text shows that the save stops at the file's kind before writing.
  const std::vector<SaveCase> cases = {
      {"missing folder", "nofolder/s.tul", "cannot create - No such file or directory"},
      {"file as folder", "plain/s.tul", "cannot create - Not a directory"},
      {"folder", "sub", "not writable - Is a directory"},
      {"pipe", "pipe", "not a regular file"},
      {"device", "/dev/full", "not a regular file"},
      {"link to a missing folder", "dangling.tul", "link refused - No such file or directory"},
      {"new file", "s.tul", ""},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = c.name.starts_with('/') ? c.name : folder.Path(c.name);
    MathEngine engine;
    StateFailure failure;
    EXPECT_FALSE(SaveState(engine, folder.Path("sub"), &failure));
    EXPECT_EQ(SaveState(engine, path, &failure), c.reason.empty());
    EXPECT_EQ(Described(failure), c.reason);
  }
}

// Each in a child process, which becomes an ordinary user or takes a limit.
TEST_F(StateFailureTest, PermissionsAreNamed) {
  const std::string locked = folder.Path("locked.tul");
  const std::string readOnly = folder.Path("readonly.tul");
  WriteBytes(locked, "[Allgemein]\nVersion = 0.52\n");
  WriteBytes(readOnly, "old");
  // Mode 0 does not hold back root, who passes over permission bits; that is why the calls below
  // run as an ordinary user.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  // The other user must be able to pass through the folder and write in it, so that a denial can
  // only come from the modes of the two files.
  ASSERT_EQ(chmod(folder.Path("").c_str(), 0777), 0);

  const ChildResult load = RunAsOrdinaryUser([&locked](int report) {
    MathEngine engine;
    StateFailure failure;
    LoadState(engine, locked, &failure);
    Report(report, Described(failure));
    return 0;
  });
  // This has to come before the check for success, so that a machine where the user cannot be
  // changed skips the test instead of failing it. The second child needs no such check, as the
  // first has shown that the change works.
  if (CouldNotBecomeOrdinaryUser(load)) GTEST_SKIP() << "cannot become the user nobody";
  ASSERT_TRUE(load.Succeeded()) << load.Describe();
  EXPECT_EQ(load.report, "cannot open - Permission denied");

  const ChildResult save = RunAsOrdinaryUser([&readOnly](int report) {
    MathEngine engine;
    StateFailure failure;
    SaveState(engine, readOnly, &failure);
    Report(report, Described(failure));
    return 0;
  });
  ASSERT_TRUE(save.Succeeded()) << save.Describe();
  EXPECT_EQ(save.report, "not writable - Permission denied");
}

TEST_F(StateFailureTest, AWriteBeyondTheFileSizeLimitIsNamed) {
  const std::string path = folder.Path("limited.tul");
  const ChildResult full = RunInChild([&path](int report) {
    // Two hundred variables make about 6 KB, more than the limit lets through.
    MathEngine engine;
    for (int i = 0; i < 200; ++i) engine.DefineVariable("variable" + std::to_string(i), i, false);
    // By default this signal ends the process when a write passes the limit. Once it is ignored,
    // the write fails with an error code instead, which the save can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    // Exit code 2 makes Succeeded() false in the parent, so a limit that could not be set is not
    // mistaken for a wrong reason.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    StateFailure failure;
    SaveState(engine, path, &failure);
    Report(report, Described(failure));
    return 0;
  });
  ASSERT_TRUE(full.Succeeded()) << full.Describe();
  EXPECT_EQ(full.report, "write error - File too large");
}

}  // namespace
}  // namespace termulo_test
