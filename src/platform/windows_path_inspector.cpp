// Looking at host files on Windows without reading, writing or creating
// anything, after the mapping that CreateFileW makes of a path:
// GetFullPathNameW gives the path the system opens (a DOS device name
// becomes "\\.\NUL" in a directory that is there, dots and blanks at the
// end of the name are dropped), and GetFileAttributesExW tells what stands
// there. A file's names, its volume and a link's target are asked of a
// handle opened with no access rights at all, which can neither read nor
// write, changes nothing (not even the time of last access) and is refused
// by no other program's share mode; none is opened on a device or a pipe,
// where an open reaches whatever stands on the other side. Whether the
// process may write is asked of the file's security with AccessCheck, as an
// open asks it.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/windows_errors.h"
#include "platform/windows_factories.h"
#include "platform/windows_paths.h"

namespace lumbrix::windows {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle that is closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A handle on what `path` names with no access rights, for its attributes,
// identity and volume alone; a directory too. Links are followed unless
// `flags` holds FILE_FLAG_OPEN_REPARSE_POINT.
Handle OpenForFacts(const std::wstring& path, DWORD flags = 0) {
  return Handle(
      ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(start[i])) return false;
  }
  return true;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

// Paths in the device namespace: what a device name maps to, and pipes.
bool IsDevicePath(std::wstring_view full) { return full.starts_with(L"\\\\.\\"); }
bool IsPipePath(std::wstring_view full) { return StartsWithIgnoringCase(full, L"\\\\.\\pipe\\"); }

// The path that CreateFileW opens for `path`, written out whole; `path`
// itself when the system cannot say.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    // Too small a buffer gives the length it needs, counting the closing zero.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// The length of the root of full path `full`: "C:\" or "\\server\share\";
// 0 when it has neither.
std::size_t RootLength(std::wstring_view full) {
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return 3;
  if (!full.starts_with(L"\\\\")) return 0;
  const std::size_t share = full.find(L'\\', 2);
  if (share == std::wstring_view::npos) return 0;
  const std::size_t end = full.find(L'\\', share + 1);
  return end == std::wstring_view::npos ? full.size() : end + 1;
}

// The directory that holds full path `full` (the root holds itself).
std::wstring DirectoryOf(const std::wstring& full) {
  const std::size_t root = RootLength(full);
  const std::size_t separator = full.find_last_of(L'\\');
  if (separator == std::wstring::npos || separator < root) return full.substr(0, root);
  return full.substr(0, separator);
}

// The file `handle` reaches, every link followed, as a plain full path;
// empty when the host cannot tell.
std::wstring PlainFinalPathOf(HANDLE handle) {
  const std::wstring path = FinalPathOf(handle);
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

// Errors that say a name is not there (rather than that it may not be looked at).
bool MeansAbsent(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE ||
         error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_NAME;
}

// What GetFileAttributesExW says of `path`: of a link itself, not its target.
struct Looked {
  bool found = false;
  DWORD attributes = 0;
  DWORD error = 0;  // when not found
};

Looked LookAt(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {true, data.dwFileAttributes, 0};
  return {false, 0, ::GetLastError()};
}

bool IsDirectory(const std::wstring& path) {
  const Looked looked = LookAt(path);
  return looked.found && (looked.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The full path to look at for program path `written` (already a host
// path), which GetFullPathNameW maps to device path `device`: the device,
// unless a directory written before its name is not there. Such an open
// meets the missing directory, as under DOS, and so does the look.
std::wstring DeviceOrMissingDirectory(const std::wstring& written, const std::wstring& device) {
  const std::size_t separator = written.find_last_of(L"\\:");
  if (separator == std::wstring::npos || IsDevicePath(written)) return device;
  std::wstring directory = FullPath(written.substr(0, separator + 1));
  if (IsDirectory(directory)) return device;
  if (directory.size() > RootLength(directory) && directory.back() == L'\\') directory.pop_back();
  return directory + L"\\" + written.substr(separator + 1);
}

// The first name on the way to full path `full`, as written, that is not
// there, and the directory that lacks it, into `facts`; nothing when every
// name is there, or when not even the drive is.
void NoteMissingName(const std::wstring& full, PathFacts& facts) {
  const std::size_t root = RootLength(full);
  if (root == 0 || !IsDirectory(full.substr(0, root))) return;
  for (std::size_t start = root; start < full.size();) {
    std::size_t end = full.find(L'\\', start);
    if (end == std::wstring::npos) end = full.size();
    if (end > start) {
      const Looked looked = LookAt(full.substr(0, end));
      if (!looked.found && MeansAbsent(looked.error)) {
        facts.missing_name = Utf8FromWide(full.substr(start, end - start));
        facts.missing_in = Utf8FromWide(full.substr(0, start == root ? root : start - 1));
        return;
      }
    }
    start = end + 1;
  }
}

// Whether the security of what `path` names grants this process every
// right in `rights`. True when the file system keeps no security (FAT) or
// the host cannot tell: the open will then say.
bool SecurityGrants(const std::wstring& path, DWORD rights) {
  constexpr SECURITY_INFORMATION kParts =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  ::GetFileSecurityW(path.c_str(), kParts, nullptr, 0, &size);
  if (size == 0) return true;
  std::vector<unsigned char> descriptor(size);
  if (!::GetFileSecurityW(path.c_str(), kParts, descriptor.data(), size, &size)) return true;
  HANDLE process_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process_token)) return true;
  const Handle process(process_token);
  HANDLE token = nullptr;
  if (!::DuplicateToken(process.get(), SecurityImpersonation, &token)) return true;
  const Handle impersonation(token);
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD wanted = rights;
  ::MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privileges_size = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  if (!::AccessCheck(descriptor.data(), impersonation.get(), wanted, &mapping, &privileges, &privileges_size, &granted,
                     &allowed)) {
    return true;
  }
  return allowed != FALSE;
}

bool OnReadOnlyVolume(const std::wstring& path) {
  const Handle handle = OpenForFacts(path);
  DWORD flags = 0;
  return handle.valid() &&
         ::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// 0 when the process may open the existing file `path`, with `attributes`,
// for writing; otherwise the error that open meets.
DWORD WriteRefusal(const std::wstring& path, DWORD attributes) {
  if (OnReadOnlyVolume(path)) return ERROR_WRITE_PROTECT;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 || !SecurityGrants(path, FILE_GENERIC_WRITE)) {
    return ERROR_ACCESS_DENIED;
  }
  return 0;
}

// 0 when the process may make a new file in `directory`; otherwise the
// error the creation meets.
DWORD CreateRefusal(const std::wstring& directory) {
  if (OnReadOnlyVolume(directory)) return ERROR_WRITE_PROTECT;
  return SecurityGrants(directory, FILE_ADD_FILE) ? 0 : ERROR_ACCESS_DENIED;
}

// What the symbolic link at `path` holds, as the link holds it: the name
// it prints, or else the one it substitutes, less its "\??\". Empty when
// `path` is no symbolic link (a junction or another reparse point).
std::wstring LinkTarget(const std::wstring& path) {
  const Handle link = OpenForFacts(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!link.valid()) return {};
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!::DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                         &size, nullptr)) {
    return {};
  }
  // The symbolic link's reparse data: its tag, then after 8 bytes the
  // offsets and lengths (in bytes) of the two names in the name buffer,
  // which begins 20 bytes in.
  constexpr std::size_t kNamesAt = 20;
  ULONG tag = 0;
  USHORT fields[4] = {};  // substitute offset and length, print offset and length
  if (size < kNamesAt) return {};
  std::memcpy(&tag, data.data(), sizeof tag);
  std::memcpy(fields, data.data() + 8, sizeof fields);
  if (tag != IO_REPARSE_TAG_SYMLINK) return {};
  const auto name = [&](USHORT offset, USHORT length) {
    if (kNamesAt + offset + length > size) return std::wstring();
    std::wstring text(length / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data() + kNamesAt + offset, text.size() * sizeof(wchar_t));
    return text;
  };
  std::wstring target = name(fields[2], fields[3]);
  if (target.empty()) target = name(fields[0], fields[1]);
  if (target.starts_with(L"\\??\\")) target.erase(0, 4);
  return target;
}

class WindowsPathInspector : public PathInspector {
 public:
  PathFacts Inspect(std::string_view program_path) override {
    const std::wstring written = HostPath(program_path);
    std::wstring full = FullPath(written);
    if (IsDevicePath(full) && !IsPipePath(full)) full = DeviceOrMissingDirectory(written, full);
    PathFacts facts;
    facts.host_path = Utf8FromWide(full);
    if (IsDevicePath(full)) {
      // A device or a pipe: written as it stands, never replaced, wherever
      // the name stands.
      facts.kind = IsPipePath(full) ? PathKind::kFifo : PathKind::kDevice;
      facts.directory_exists = true;
      facts.writable = true;
      facts.names = 1;
      return facts;
    }
    facts.directory_exists = IsDirectory(DirectoryOf(full));
    const Looked looked = LookAt(full);
    if (!looked.found) {
      NoteMissingName(full, facts);
      facts.reason = SystemReason(looked.error);
      return NewFile(full, std::move(facts));
    }
    if ((looked.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) facts.link_target = Utf8FromWide(LinkTarget(full));

    // The attributes and identity of what stands there, through a link.
    const Handle handle = OpenForFacts(full);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) {
      const DWORD error = ::GetLastError();
      if (!facts.link_target.empty() && MeansAbsent(error)) {
        // A link that leads to nothing yet: an open that creates the file
        // creates it where the link leads.
        facts.reason = SystemReason(error);
        const std::wstring target = WideFromUtf8(facts.link_target);
        const bool absolute = RootLength(target) != 0 || target.starts_with(L"\\");
        const std::wstring created = FullPath(absolute ? target : DirectoryOf(full) + L"\\" + target);
        facts.directory_exists = IsDirectory(DirectoryOf(created));
        return NewFile(created, std::move(facts));
      }
      // There, but the host will not say more: take what the name says.
      info.dwFileAttributes = looked.attributes;
      info.nNumberOfLinks = 1;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      facts.kind = PathKind::kDirectory;
      // What opening a directory as a file meets.
      facts.reason = SystemReason(ERROR_ACCESS_DENIED);
      return facts;
    }
    facts.kind = PathKind::kFile;
    facts.names = info.nNumberOfLinks;
    const DWORD refusal = WriteRefusal(full, info.dwFileAttributes);
    facts.writable = refusal == 0;
    if (!facts.writable) facts.reason = SystemReason(refusal);
    // A new file is made beside the file itself, where a link leads.
    const std::wstring resolved = handle.valid() ? PlainFinalPathOf(handle.get()) : std::wstring();
    facts.directory_writable = CreateRefusal(DirectoryOf(resolved.empty() ? full : resolved)) == 0;
    return facts;
  }

  bool SameFile(const std::string& host_a, const std::string& host_b) override {
    const std::wstring a = FullPath(WideFromUtf8(host_a));
    const std::wstring b = FullPath(WideFromUtf8(host_b));
    // A device is itself alone, and is not opened to ask.
    if (IsDevicePath(a) || IsDevicePath(b)) return EqualIgnoringCase(a, b);
    const Handle first = OpenForFacts(a);
    const Handle second = OpenForFacts(b);
    BY_HANDLE_FILE_INFORMATION x{};
    BY_HANDLE_FILE_INFORMATION y{};
    return first.valid() && second.valid() && ::GetFileInformationByHandle(first.get(), &x) &&
           ::GetFileInformationByHandle(second.get(), &y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
  }

  std::string CurrentDirectory() override {
    std::wstring directory(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
      if (length == 0) return ".";
      if (length < directory.size()) {
        directory.resize(length);
        return Utf8FromWide(directory);
      }
      directory.resize(length);
    }
  }

 private:
  // `facts` for a file still to be made at full path `created`: a new file
  // needs a directory it may add names to.
  static PathFacts NewFile(const std::wstring& created, PathFacts facts) {
    facts.kind = PathKind::kMissing;
    if (facts.directory_exists) {
      const DWORD refusal = CreateRefusal(DirectoryOf(created));
      facts.writable = refusal == 0;
      if (!facts.writable) facts.reason = SystemReason(refusal);
    }
    facts.directory_writable = facts.writable;
    return facts;
  }
};

}  // namespace

std::unique_ptr<PathInspector> MakePathInspector() { return std::make_unique<WindowsPathInspector>(); }

}  // namespace lumbrix::windows
