// Faults that only the system can produce, for termulo-cli started with this library in
// LD_PRELOAD and switched on by the environment:
//   TERMULO_READ_EIO_AFTER=N  a read() of a regular file fails with EIO once N bytes of
//                             regular files were read
//   TERMULO_DLOPEN_FAILS=1    dlopen() fails without leaving an error text
//   TERMULO_RENAME_FAILS=1    rename() fails with EIO
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

long long ReadLimit() {
  const char* text = std::getenv("TERMULO_READ_EIO_AFTER");
  return text != nullptr ? std::atoll(text) : -1;
}

long long bytesRead = 0;

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  static const long long limit = ReadLimit();
  struct stat info {};
  if (limit < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return syscall(SYS_read, fd, buffer, size);
  }
  if (bytesRead >= limit) {
    errno = EIO;
    return -1;
  }
  const auto left = static_cast<size_t>(limit - bytesRead);
  const ssize_t count = syscall(SYS_read, fd, buffer, size < left ? size : left);
  if (count > 0) bytesRead += count;
  return count;
}

extern "C" void* dlopen(const char* file, int mode) {
  if (std::getenv("TERMULO_DLOPEN_FAILS") != nullptr) return nullptr;
  using Open = void* (*)(const char*, int);
  static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  return next(file, mode);
}

extern "C" int rename(const char* from, const char* to) {
  if (std::getenv("TERMULO_RENAME_FAILS") != nullptr) {
    errno = EIO;
    return -1;
  }
  using Rename = int (*)(const char*, const char*);
  static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return next(from, to);
}
