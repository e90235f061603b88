#include "platform/runtime/ini.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace rt {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// `name` is a view into `line`, so it must not outlive it. Text after the bracket is ignored: "[
// Main ] x" gives "Main".
bool isHeader(std::string_view line, std::string_view& name) {
  std::string_view t = trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = trim(t.substr(1, close - 1));
  return true;
}

bool isEntry(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  // The first "=" divides the line, so a value may hold more of them: "path = a=b" gives "path"
  // and "a=b". An empty value is valid, an empty key is not.
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(t.substr(0, eq));
  value = trim(t.substr(eq + 1));
  return !key.empty();
}

// Every line keeps the ending it was read with: files edited on several
// systems mix CR LF and LF, and a rewrite must not change lines it leaves
// alone. `endings[i]` is "\r\n", "\n", "\r" or "" (a last line without one).
struct Text {
  // Runs parallel to `endings`: the two must stay equally long, so lines are added to both
  // together.
  std::vector<std::string> lines;
  std::vector<std::string> endings;
  // For lines the rewrite adds: the ending of the file's first line.
  std::string usual() const {
    return !endings.empty() && !endings.front().empty() ? endings.front() : std::string("\n");
  }
  void insert(std::size_t at, std::string line) {
    endings.insert(endings.begin() + static_cast<std::ptrdiff_t>(at), usual());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  }
  void add(std::string line) { insert(lines.size(), std::move(line)); }
};

// The file's path with its symbolic links followed: a user who links the
// file elsewhere keeps the link, and the rewrite goes where it points. Empty
// when a link leads nowhere (or round in a circle).
std::string resolved(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    fs::path target = fs::read_symlink(p, ec);
    if (ec) return {};
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return {};
}

// False when the file is missing, cannot be read or is no plain file. A FIFO
// or a device would block the read (or never end it): never opened for
// reading without O_NONBLOCK, and left alone once fstat tells.
bool readText(const std::string& path, Text& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data;
  char chunk[8192];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Lines end in CR LF, LF or a lone CR (as older systems wrote them).
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      text.lines.push_back(data.substr(at));
      text.endings.emplace_back();
      break;
    }
    std::size_t len = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n' ? 2 : 1;
    text.lines.push_back(data.substr(at, end - at));
    text.endings.push_back(data.substr(end, len));
    at = end + len;
  }
  return true;
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary beside the file, then rename: readers see the old file or the
// new one, never a part.
bool writeText(const std::string& path, const Text& text) {
  std::string data;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    data += text.lines[i];
    // A line that lost its place at the end of the file needs an ending.
    const std::string& ending = text.endings[i];
    data += ending.empty() && i + 1 < text.lines.size() ? text.usual() : ending;
  }
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  struct stat st {};
  // mkstemp creates the file for its owner alone, so the old file's mode is carried over, or 0644
  // used for a new one.
  mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  // The data is synced before the rename, so that a crash does not leave the name on a file whose
  // contents never reached the disk.
  bool ok = writeAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

bool breaksLines(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A file without its owner's write permission was made read-only on
// purpose; renaming a new file over it would undo that (and as root,
// access() alone would let every write through).
bool readOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool iniReadOnly(std::string_view file) {
  try {
    std::string path = resolved(iniPath(file));
    return !path.empty() && readOnlyFile(path);
  } catch (...) {
    return false;
  }
}

// A name with a slash is used as it stands. A bare name goes under XDG_CONFIG_HOME when that is
// absolute, else under .config in the home folder, taken from HOME, then the user database, then
// the current folder.
std::string iniPath(std::string_view file) {
  if (file.find('/') != std::string_view::npos) return std::string(file);
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/vantor-demo/" + std::string(file);
}

std::string getIni(std::string_view section, std::string_view key, std::string_view def, std::string_view file) {
  try {
    Text text;
    if (!readText(iniPath(file), text)) return std::string(def);
    section = trim(section);
    key = trim(key);
    // An empty section name matches from the start, which covers the entries above the first
    // header.
    bool inSection = section.empty();
    for (const std::string& line : text.lines) {
      std::string_view name, k, v;
      if (isHeader(line, name))
        inSection = iequal(name, section);
      else if (inSection && isEntry(line, k, v) && iequal(k, key))
        return std::string(v);
    }
  } catch (...) {
  }
  return std::string(def);
}

bool putIni(std::string_view section, std::string_view key, std::string_view value, std::string_view file) {
  try {
    section = trim(section);
    key = trim(key);
    value = trim(value);
    if (key.empty() || key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '#' ||
        key.front() == '[' || section.find(']') != std::string_view::npos || breaksLines(section) ||
        breaksLines(key) || breaksLines(value))
      return false;

    std::error_code ec;
    if (file.find('/') == std::string_view::npos)
      std::filesystem::create_directories(std::filesystem::path(iniPath(file)).parent_path(), ec);
    const std::string path = resolved(iniPath(file));
    if (path.empty() || readOnlyFile(path)) return false;

    Text text;
    // Something there that is no readable file (a FIFO, a folder): it would
    // lose its lines, or not be what the user put there.
    if (!readText(path, text) && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;

    bool inSection = section.empty();
    bool seenSection = inSection;
    std::size_t insertAt = 0;  // after the last non-blank line of the first matching section
    bool insertFixed = false;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
      std::string_view name, k, v;
      const std::string& line = text.lines[i];
      if (isHeader(line, name)) {
        if (inSection && seenSection) insertFixed = true;
        inSection = iequal(name, section);
        if (inSection && !seenSection) {
          seenSection = true;
          insertAt = i + 1;
        }
        continue;
      }
      if (!inSection) continue;
      if (isEntry(line, k, v) && iequal(k, key)) {
        std::string replaced = std::string(k) + "=" + std::string(value);
        if (replaced == line) return true;
        text.lines[i] = replaced;
        return writeText(path, text);
      }
      if (!insertFixed && !trim(line).empty()) insertAt = i + 1;
    }

    std::string entry = std::string(key) + "=" + std::string(value);
    if (seenSection) {
      text.insert(insertAt, entry);
    } else {
      if (!text.lines.empty() && !trim(text.lines.back()).empty()) text.add("");
      text.add("[" + std::string(section) + "]");
      text.add(entry);
    }
    return writeText(path, text);
  } catch (...) {
    return false;
  }
}

}  // namespace rt
