#include "windows_system.h"

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <memory>

#include "retry.h"
#include "wide_text.h"

namespace windows_system {

namespace {

// Windows' wide characters are UTF-16 units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string narrow(const wchar_t* text) {
  return wide_text::utf8_of(std::u16string_view(
      reinterpret_cast<const char16_t*>(text), std::wcslen(text)));
}

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool has_wildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// The consoles' interfaces take at most this many units a call.
constexpr DWORD kConsoleChunk = 8192;

}  // namespace

std::vector<std::string> arguments(int argc, wchar_t* argv[]) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.push_back(narrow(argv[i]));
  return out;
}

std::vector<std::string> expand_wildcards(const std::vector<std::string>& in) {
  std::vector<std::string> out;
  for (const std::string& operand : in) {
    if (!has_wildcard(operand)) {
      out.push_back(operand);
      continue;
    }
    // The folder part is kept before each name found.
    const std::size_t slash = operand.find_last_of("\\/:");
    const std::string folder =
        slash == std::string::npos ? "" : operand.substr(0, slash + 1);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};  // read only after a search has filled it
    const HANDLE search =
        FindFirstFileW(wide(wide_text::utf16_of(operand)), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
          names.emplace_back(found.cFileName);
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    if (names.empty()) {
      out.push_back(operand);
      continue;
    }
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) {
                return _wcsicmp(a.c_str(), b.c_str()) < 0;
              });
    for (const std::wstring& name : names) {
      out.push_back(folder + narrow(name.c_str()));
    }
  }
  return out;
}

int open_for_reading(const std::string& path) {
  const std::u16string name = wide_text::utf16_of(path);
  const int fd = retry_interrupted(
      [&] { return _wopen(wide(name), _O_RDONLY | _O_BINARY); });
  if (fd < 0 && has_wildcard(path)) errno = ENOENT;
  return fd;
}

bool is_console(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

void read_bytes_as_they_are(int fd) { _setmode(fd, _O_BINARY); }

Source console_input() {
  Source source;
  const HANDLE console = handle_of(STDIN_FILENO);
  auto typed = std::make_shared<wide_text::TypedUtf16>(
      [console](char16_t* units, std::size_t capacity) -> long {
        DWORD n = 0;
        const auto asked =
            static_cast<DWORD>(std::min<std::size_t>(capacity, kConsoleChunk));
        if (!ReadConsoleW(console, units, asked, &n, nullptr)) {
          errno = EIO;
          return -1;
        }
        return static_cast<long>(n);
      });
  source.read = [typed](char* buffer, std::size_t capacity) {
    return typed->read(buffer, capacity);
  };
  source.terminal = true;
  source.ready = [typed] { return typed->holds_bytes(); };
  return source;
}

namespace {

// A console: UTF-8 shown as characters, each line feed as CR LF.
WriteFn console_writer(int fd) {
  const HANDLE console = handle_of(fd);
  return wide_text::units_writer(
      [console](const char16_t* units, std::size_t count) -> long {
        DWORD written = 0;
        if (!WriteConsoleW(console, units, static_cast<DWORD>(count), &written,
                           nullptr)) {
          errno = EIO;
          return -1;
        }
        return static_cast<long>(written);
      },
      kConsoleChunk);
}

}  // namespace

WriteFn writer(int fd) {
  return is_console(fd) ? console_writer(fd) : fd_writer(fd);
}

std::optional<FileId> file_id(int fd) {
  const HANDLE file = handle_of(fd);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info)) {
    return std::nullopt;
  }
  return FileId{info.dwVolumeSerialNumber,
                uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

bool same_place(int a, int b) {
  if (is_console(a)) return is_console(b);
  const std::optional<FileId> id = file_id(a);
  return id && file_id(b) == id;
}

int console_columns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_of(fd), &info)) return 0;
  return std::max(0, info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace windows_system
