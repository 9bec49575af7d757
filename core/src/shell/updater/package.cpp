/*
 * Reads a gzip-compressed ustar archive header by header through zlib, writing each plain file and
 * folder under the target folder. Each 512-byte header has its checksum, octal fields and name
 * checked before anything is written. A file's contents are copied straight from the stream, and
 * the padding up to the next 512-byte boundary is skipped so the next read lands on a header. The
 * first all-zero block ends the archive.
 */
#include "shell/updater/package.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace zub::shell::updater {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = 512;

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<gzFile_s, GzCloser>;

// Reads exactly `size` bytes; false at a short read (a truncated or corrupt package).
bool read_exact(gzFile file, void* into, std::size_t size) {
  auto* bytes = static_cast<char*>(into);
  while (size > 0) {
    // Each gzread is capped at 1 MiB so the count fits its unsigned parameter; both 0 (end of
    // data) and -1 (error) count as a short read.
    const int got = gzread(file, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 20)));
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The field is leading spaces, then octal digits, then only spaces or NULs: "0000644\0" gives 420,
// while an empty or all-space field, or one past 64 bits, gives nullopt.
std::optional<std::uint64_t> octal(const char* field, std::size_t width) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  while (i < width && field[i] == ' ') ++i;
  bool digits = false;
  for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(field[i] - '0');
    digits = true;
  }
  for (; i < width; ++i) {
    if (field[i] != ' ' && field[i] != '\0') return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return value;
}

std::string field_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

bool checksum_ok(const std::array<char, kBlock>& header) {
  auto stored = octal(header.data() + 148, 8);
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    // The 8 checksum bytes are counted as spaces, 8 × 0x20 = 256, whatever they hold.
    sum += (i >= 148 && i < 156) ? 0x20 : static_cast<unsigned char>(header[i]);
  }
  return sum == *stored;
}

bool all_zero(const std::array<char, kBlock>& block) {
  return std::all_of(block.begin(), block.end(), [](char c) { return c == 0; });
}

std::optional<std::string> write_file(gzFile in, const fs::path& target, std::uint64_t size, bool executable) {
  // O_EXCL and O_NOFOLLOW: never write through something that is already there.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable ? 0755 : 0644);
  if (fd < 0) return "could not create " + target.filename().string() + ": " + std::strerror(errno);
  std::array<char, 64 * 1024> buffer{};
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    if (!read_exact(in, buffer.data(), piece)) {
      ::close(fd);
      return "the package ends in the middle of a file";
    }
    if (::write(fd, buffer.data(), piece) != static_cast<ssize_t>(piece)) {
      ::close(fd);
      return "could not write " + target.filename().string() + ": " + std::strerror(errno);
    }
    left -= piece;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return "could not write " + target.filename().string();
  // Pads to a whole block: a 1000-byte file is followed by 24 bytes of padding, and a 1024-byte
  // file by none.
  const std::uint64_t padding = (kBlock - size % kBlock) % kBlock;
  std::array<char, kBlock> pad{};
  if (padding > 0 && !read_exact(in, pad.data(), padding)) return "the package ends in the middle of a file";
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> safe_entry_path(std::string_view name) {
  while (name.substr(0, 2) == "./") name.remove_prefix(2);
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path path;
  std::size_t start = 0;
  // Walks the parts between slashes; the last part ends at name.size(), after which start moves
  // past it. An empty part (from "a//b"), "." or ".." rejects the whole name.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    path /= std::string(part);
    start = end + 1;
  }
  return path;
}

std::optional<std::string> unpack_package(const fs::path& package, const fs::path& into, const UnpackLimits& limits) {
  GzFile in(gzopen(package.c_str(), "rb"));
  if (!in) return "the package could not be opened";
  std::uint64_t total = 0;
  std::size_t entries = 0;
  std::array<char, kBlock> header{};
  for (;;) {
    if (!read_exact(in.get(), header.data(), kBlock)) return "the package is truncated";
    // Only the first block of the end marker is read; anything after it is ignored.
    if (all_zero(header)) return std::nullopt;  // the end-of-archive marker
    if (!checksum_ok(header)) return "the package is corrupt (a header checksum is wrong)";
    if (++entries > limits.max_entries) return "the package holds too many files";

    std::string name = field_text(header.data(), 100);
    // A ustar header splits a long path, and the prefix field at offset 345 goes before the name.
    if (std::memcmp(header.data() + 257, "ustar", 5) == 0) {
      const std::string prefix = field_text(header.data() + 345, 155);
      if (!prefix.empty()) name = prefix + "/" + name;
    }
    auto relative = safe_entry_path(name);
    if (!relative) return "the package holds an unsafe path: " + name.substr(0, 120);
    auto size = octal(header.data() + 124, 12);
    auto mode = octal(header.data() + 100, 8);
    if (!size || !mode) return "the package is corrupt (a header field is unreadable)";
    const fs::path target = into / *relative;
    std::error_code ec;
    switch (header[156]) {
      case '5':
        // Data blocks after a folder header would be read as headers, so a folder entry must have
        // size 0.
        if (*size != 0) return "the package is corrupt (a folder with contents)";
        fs::create_directories(target, ec);
        if (ec) return "could not create a folder: " + ec.message();
        break;
      case '0':
      case '\0': {
        // The running total is checked before the file is written, so the bytes written never pass
        // the limit.
        total += *size;
        if (total > limits.max_total_bytes) return "the package unpacks to more than the allowed size";
        fs::create_directories(target.parent_path(), ec);
        if (ec) return "could not create a folder: " + ec.message();
        // Any execute bit in the entry's mode makes the file 0755; otherwise it is 0644.
        if (auto failure = write_file(in.get(), target, *size, (*mode & 0111) != 0)) return failure;
        break;
      }
      default:
        // Every other type ends here, links, devices and extended headers among them, so only
        // types '0', '\0' and '5' are unpacked.
        return "the package holds a link, device or other special entry: " + name.substr(0, 120);
    }
  }
}

}  // namespace zub::shell::updater
