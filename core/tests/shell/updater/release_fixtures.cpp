/*
 * Builds signed release fixtures for the updater tests. write_package hand-writes ustar headers
 * and streams them, with each file's content, through zlib into a .tar.gz, and version_folder
 * supplies the entries of a normal package. LocalServiceReleases drives the local service program
 * named by ZUB_LOCALSERVICE. publish runs its publish-release command against data_dir_. read then
 * starts the service on a free port, takes the origin it announces on stdout, and fetches each
 * arch's release to collect its signature. publish must have run for an arch before read asks for
 * it, or read throws.
 */
#include "release_fixtures.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "shell/updater/fetch.h"

namespace zub::shell::testing {
namespace {

namespace fs = std::filesystem;

// Fills a ustar numeric field with width-1 zero-padded octal digits and a closing NUL; for width 8
// and mode 0755 the field becomes "0000755" followed by NUL.
void octal_field(char* field, std::size_t width, std::uint64_t value) {
  std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

// Wraps a word in single quotes so a path with spaces reaches the command as one argument.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command and returns its stdout; a nonzero exit status throws, with the collected
// output in the message so the service's own error shows in the test log.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + output);
  return output;
}

}  // namespace

// Each entry gets one 512-byte ustar header: name at 0, mode at 100, uid 108, gid 116, size 124,
// mtime 136, checksum 148, type 156, link target 157, magic and version at 257; uid, gid and mtime
// are written as zero.
void write_package(const fs::path& file, const std::vector<TarEntry>& entries) {
  gzFile out = gzopen(file.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot write " + file.string());
  for (const auto& entry : entries) {
    std::array<char, 512> header{};
    std::strncpy(header.data(), entry.name.c_str(), 100);
    octal_field(header.data() + 100, 8, entry.mode);
    octal_field(header.data() + 108, 8, 0);
    octal_field(header.data() + 116, 8, 0);
    // Only regular files ('0') record a size; folders, links and devices record 0 and write no
    // data blocks.
    octal_field(header.data() + 124, 12, entry.type == '0' ? entry.content.size() : 0);
    octal_field(header.data() + 136, 12, 0);
    header[156] = entry.type;
    std::strncpy(header.data() + 157, entry.link.c_str(), 100);
    // Magic "ustar" with its NUL, then version "00": eight bytes in all.
    std::memcpy(header.data() + 257, "ustar\0" "00", 8);
    // The checksum is summed with its own field counted as eight spaces; snprintf then writes six
    // octal digits and a NUL, leaving the eighth byte a space.
    std::memset(header.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : header) sum += static_cast<unsigned char>(c);
    std::snprintf(header.data() + 148, 8, "%06o", sum);
    gzwrite(out, header.data(), header.size());
    if (entry.type == '0' && !entry.content.empty()) {
      gzwrite(out, entry.content.data(), static_cast<unsigned>(entry.content.size()));
      std::array<char, 512> pad{};
      // Pads the data to a 512-byte boundary: 10 bytes of content take 502 bytes of padding, and
      // exactly 512 take none.
      const std::size_t padding = (512 - entry.content.size() % 512) % 512;
      gzwrite(out, pad.data(), static_cast<unsigned>(padding));
    }
  }
  // Two zero blocks end the archive.
  std::array<char, 1024> end{};
  gzwrite(out, end.data(), end.size());
  gzclose(out);
}

std::vector<TarEntry> version_folder(const std::string& version, const std::string& folder_name) {
  // An empty folder_name keeps the version as the folder; any other name, such as "..", lets a
  // test build a package whose paths are unsafe.
  const std::string folder = folder_name.empty() ? version : folder_name;
  return {
      {folder, '5', "", "", 0755},
      {folder + "/zub", '0', "#!/bin/sh\necho zub " + version + "\n", "", 0755},
      {folder + "/manifest.json", '0', R"({"version":")" + version + R"("})", "", 0644},
  };
}

void LocalServiceReleases::publish(const fs::path& package, const std::string& version, const std::string& arch) {
  run(quoted(ZUB_LOCALSERVICE) + " publish-release --data-dir " + quoted(data_dir_) + " --file " + quoted(package) +
      " --version " + version + " --target linux --arch " + arch + " --notes 'Test release' 2>&1");
}

std::vector<SignedRelease> LocalServiceReleases::read(const std::vector<std::string>& archs) {
  // The command prints the key on its first line; anything from the first CR or LF onward is
  // dropped.
  const std::string key = run(quoted(ZUB_LOCALSERVICE) + " public-key --data-dir " + quoted(data_dir_));
  const std::string public_key = key.substr(0, key.find_first_of("\r\n"));

  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  // The child's stdout goes into the pipe so the parent can read which port the service picked for
  // "--port 0".
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(ZUB_LOCALSERVICE, ZUB_LOCALSERVICE, "--port", "0", "--data-dir", data_dir_.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  std::string origin;
  std::array<char, 1024> line{};
  const std::regex listening("listening on (http://127\\.0\\.0\\.1:[0-9]+)");
  // Reads lines until the "listening on" announcement; if the service exits first, fgets reaches
  // end of file and origin stays empty.
  while (origin.empty() && std::fgets(line.data(), line.size(), lines) != nullptr) {
    std::cmatch match;
    if (std::regex_search(line.data(), match, listening)) origin = match[1];
  }
  std::vector<SignedRelease> releases;
  std::string failure;
  // Failures are recorded rather than thrown so that the child is always signalled and reaped
  // below.
  if (origin.empty()) failure = "the local service did not start";
  for (const auto& arch : archs) {
    if (!failure.empty()) break;
    // Asks as if running 0.0.1, below the versions the tests publish, so that the release is
    // offered.
    auto answer = updater::fetch_text(origin + "/api/releases/linux/" + arch + "/0.0.1", {});
    auto* text = std::get_if<updater::FetchedText>(&answer);
    if (text == nullptr || text->status != 200) {
      failure = "no release for " + arch;
      break;
    }
    auto json = nlohmann::json::parse(text->body);
    // Releases come back in the order of archs, each paired with the same public key read above.
    releases.push_back({public_key, json["platforms"]["linux-" + arch]["signature"].get<std::string>()});
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  // Closing the stream also closes the pipe's read end.
  std::fclose(lines);
  if (!failure.empty()) throw std::runtime_error(failure);
  return releases;
}

}  // namespace zub::shell::testing
