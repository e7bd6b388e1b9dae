// The state files on Windows: saves through the platform's own replacement, paths with umlauts
// and past the classic length limit, a read-only target, and a save killed half-way.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineState.h"
#include "FailureDescription.h"
#include "SafeFile.h"
#include "WindowsText.h"
#include "termulo/MathEngine.h"

namespace {

using termulo::MathEngine;
using termulo::SafeFileWriter;
using termulo::StateFailure;
using termulo::windows::Utf8FromWide;
using termulo::windows::WideFromUtf8;
using termulo_test::Described;

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  EXPECT_TRUE(WideFromUtf8(text, wide));
  return wide;
}

// The long form of a path, which every call of the test may use whatever its length; it takes
// backslashes only.
std::wstring Long(const std::string& path) {
  std::wstring wide = Wide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return LR"(\\?\)" + wide;
}

std::string ReadAll(const std::string& path) {
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(cannot open)";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
  CloseHandle(file);
}

// A folder of the test's own under the temporary folder, removed with what it holds.
class Folder {
 public:
  Folder() {
    wchar_t temporary[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporary);
    root = Utf8FromWide(temporary) + "termulo-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64());
    CreateDirectoryW(Long(root).c_str(), nullptr);
  }
  ~Folder() { Remove(root); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string Path(const std::string& name) const { return root + "\\" + name; }

  // The names in `folder` (the root when empty), hidden ones included.
  std::vector<std::string> Names(const std::string& folder = {}) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileW(Long((folder.empty() ? root : folder) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  void Remove(const std::string& path) const {
    for (const std::string& name : Names(path)) {
      const std::string inner = path + "\\" + name;
      const DWORD attributes = GetFileAttributesW(Long(inner).c_str());
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Remove(inner);
      } else {
        SetFileAttributesW(Long(inner).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Long(inner).c_str());
      }
    }
    RemoveDirectoryW(Long(path).c_str());
  }

  std::string root;
};

std::string Golden() {
  std::ifstream in(TERMULO_GOLDEN_DIR "/example.tul", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state of the golden example: the engine that saves it byte for byte.
void MakeExample(MathEngine& engine) {
  std::string shown;
  ASSERT_TRUE(engine.CalculateForDisplay("def a = 3", shown));
  ASSERT_TRUE(engine.CalculateForDisplay("def #h = a/2", shown));
}

TEST(SafeFileWindowsTest, SavesAndLoadsAtWidePathsAndPastTheClassicLimit) {
  Folder folder;
  // A chain of folders that puts the file well past 260 characters.
  std::string deep = folder.Path("tiefer Ordner mit Umlauten äöü");
  ASSERT_TRUE(CreateDirectoryW(Long(deep).c_str(), nullptr));
  for (int level = 0; level < 5; ++level) {
    deep += "\\" + std::string(50, static_cast<char>('a' + level));
    ASSERT_TRUE(CreateDirectoryW(Long(deep).c_str(), nullptr));
  }
  // Forward slashes as a POSIX user types them.
  std::string slashed = folder.Path("vorwärts.tul");
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const std::vector<std::string> paths = {
      folder.Path("Zustände €.tul"),
      slashed,
      folder.Path("日本語.tul"),
      deep + "\\Zustand.tul",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_GT(path.size(), 0u);
    MathEngine saver;
    MakeExample(saver);
    StateFailure failure;
    ASSERT_TRUE(SaveState(saver, path, &failure)) << Described(failure);
    EXPECT_EQ(ReadAll(path), Golden());
    // Saved again over the file it wrote: the replacement path.
    ASSERT_TRUE(SaveState(saver, path, &failure)) << Described(failure);
    EXPECT_EQ(ReadAll(path), Golden());

    MathEngine loader;
    ASSERT_TRUE(LoadState(loader, path, &failure)) << Described(failure);
    std::string shown;
    EXPECT_TRUE(loader.CalculateForDisplay("#h*4", shown));
    EXPECT_EQ(shown, "6");
  }
  EXPECT_GT(paths.back().size(), std::size_t{MAX_PATH});
  EXPECT_EQ(folder.Names(deep), std::vector<std::string>{"Zustand.tul"});
}

TEST(SafeFileWindowsTest, AReadOnlyTargetOrAFolderIsRefusedAndKept) {
  Folder folder;
  const std::string readOnly = folder.Path("schreibgeschützt.tul");
  WriteAll(readOnly, "alt");
  ASSERT_TRUE(SetFileAttributesW(Long(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string subfolder = folder.Path("Ordner");
  ASSERT_TRUE(CreateDirectoryW(Long(subfolder).c_str(), nullptr));
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c : {Case{readOnly, "not writable - Permission denied"},
                        Case{subfolder, "not writable - Is a directory"}}) {
    MathEngine engine;
    MakeExample(engine);
    StateFailure failure;
    EXPECT_FALSE(SaveState(engine, c.path, &failure));
    EXPECT_EQ(Described(failure), c.reason);
  }
  EXPECT_EQ(ReadAll(readOnly), "alt");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Ordner", "schreibgeschützt.tul"}));
}

TEST(SafeFileWindowsTest, AReplacedFileKeepsItsAttributes) {
  Folder folder;
  const std::string path = folder.Path("versteckt.tul");
  WriteAll(path, "alt");
  ASSERT_TRUE(SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  MathEngine engine;
  MakeExample(engine);
  StateFailure failure;
  ASSERT_TRUE(SaveState(engine, path, &failure)) << Described(failure);
  EXPECT_EQ(ReadAll(path), Golden());
  EXPECT_NE(GetFileAttributesW(Long(path).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // A new file is an ordinary one, not the hidden temporary file it was written as.
  const std::string fresh = folder.Path("neu.tul");
  ASSERT_TRUE(SaveState(engine, fresh, &failure)) << Described(failure);
  EXPECT_EQ(GetFileAttributesW(Long(fresh).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"neu.tul", "versteckt.tul"}));
}

// Run only as the child of the test below: a save that stops half-way and waits to be killed.
TEST(SafeFileWindowsChild, DISABLED_HoldsASaveOpen) {
  const char* target = std::getenv("TERMULO_KILLED_SAVE_TARGET");
  ASSERT_NE(target, nullptr);
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(target)) << Described(writer.Failure());
  // More than the writer buffers, so that part of it is in the file.
  writer.Put(std::string(std::size_t{1} << 20, 'x'));
  ASSERT_TRUE(writer.Ok()) << Described(writer.Failure());
  Sleep(INFINITE);
}

TEST(SafeFileWindowsTest, AKilledSaveLeavesTheOldFileAndNoOther) {
  Folder folder;
  const std::string target = folder.Path("Zustand.tul");
  WriteAll(target, "alt");
  ASSERT_TRUE(SetEnvironmentVariableW(L"TERMULO_KILLED_SAVE_TARGET", Wide(target).c_str()));
  wchar_t program[MAX_PATH + 1];
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH + 1), 0u);
  std::wstring command = L"\"" + std::wstring(program) +
                         L"\" --gtest_also_run_disabled_tests"
                         L" --gtest_filter=SafeFileWindowsChild.DISABLED_HoldsASaveOpen";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  // The child is half-way once its temporary file holds the first block.
  bool halfWay = false;
  for (int wait = 0; wait < 600 && !halfWay; ++wait) {
    for (const std::string& name : folder.Names()) {
      if (name != "Zustand.tul" && ReadAll(folder.Path(name)).size() > 0) halfWay = true;
    }
    if (!halfWay) {
      ASSERT_EQ(WaitForSingleObject(child.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT))
          << "the child ended before it was killed";
    }
  }
  EXPECT_TRUE(halfWay);
  TerminateProcess(child.hProcess, 9);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(ReadAll(target), "alt");
  // The system removes the temporary file with the killed process's last handle.
  std::vector<std::string> names;
  for (int wait = 0; wait < 50; ++wait) {
    names = folder.Names();
    if (names.size() == 1) break;
    Sleep(100);
  }
  EXPECT_EQ(names, std::vector<std::string>{"Zustand.tul"});
}

// The names of devices are no files to replace: a save says so with the words of a load, and
// leaves nothing in the folder.
TEST(SafeFileWindowsTest, DeviceNamesAreRefusedAsALoadRefusesThem) {
  Folder folder;
  for (const std::string& device :
       {std::string("NUL"), folder.Path("aux.tul"), std::string("COM1")}) {
    SCOPED_TRACE(device);
    MathEngine engine;
    MakeExample(engine);
    termulo::StateFailure loadFailure;
    EXPECT_FALSE(LoadState(engine, device, &loadFailure));
    EXPECT_EQ(termulo_test::Described(loadFailure), "not a regular file");
    termulo::StateFailure saveFailure;
    EXPECT_FALSE(SaveState(engine, device, &saveFailure));
    EXPECT_EQ(termulo_test::Described(saveFailure), "not a regular file");
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// A temporary file that a killed save left behind is removed by the next save into the folder;
// one that a running save holds open, and files of other names, stay.
TEST(SafeFileWindowsTest, TheNextSaveRemovesWhatAKilledSaveLeftBehindAndNothingElse) {
  Folder folder;
  for (const char* name :
       {".termulo-5f3a.tmp", ".termulo-77.tmp", ".termulo-x.tmp", ".termulo-5f3a.tmp.bak"}) {
    WriteAll(folder.Path(name), "x");
    ASSERT_TRUE(SetFileAttributesW(Long(folder.Path(name)).c_str(), FILE_ATTRIBUTE_HIDDEN));
  }
  // As a running save holds its file.
  const HANDLE running =
      CreateFileW(Long(folder.Path(".termulo-77.tmp")).c_str(), GENERIC_WRITE | DELETE,
                  FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  MathEngine engine;
  MakeExample(engine);
  ASSERT_TRUE(SaveState(engine, folder.Path("Zustand.tul")));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{".termulo-5f3a.tmp.bak", ".termulo-77.tmp",
                                                      ".termulo-x.tmp", "Zustand.tul"}));
  CloseHandle(running);
}

}  // namespace
