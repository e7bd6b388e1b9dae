// A private folder for the files that a test or a benchmark works on, removed with everything
// in it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace termulo_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "termulo-XXXXXX").string();
#if defined(_WIN32)
    // No mkdtemp: a random name that no folder has yet.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
      const std::string candidate =
          pattern.substr(0, pattern.size() - 6) + std::to_string(random() % 1000000);
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) root = candidate;
    }
#else
    if (mkdtemp(pattern.data()) != nullptr) root = pattern;
#endif
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (Valid()) std::filesystem::remove_all(root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // False when the folder could not be made; Path() then names nothing usable.
  bool Valid() const { return !root.empty(); }
  const std::string& Root() const { return root; }
  std::string Path(std::string_view name) const { return root + "/" + std::string(name); }

  // Every entry below the folder with its type and, for files, its content: what a failed
  // operation must leave as it found it.
  std::vector<std::string> Snapshot() const {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      std::string line = entry.path().string().substr(root.size());
      if (entry.is_symlink()) {
        line += " -> " + std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        line += " = " + ReadBytes(entry.path().string());
      } else {
        line += entry.is_directory() ? " (folder)" : " (other)";
      }
      entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

 private:
  std::string root;
};

}  // namespace termulo_test
