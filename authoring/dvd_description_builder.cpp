// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/dvd_description_builder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "authoring/engine_description.h"
#include "authoring/install_places.h"
#include "authoring/model.h"

extern char** environ;

namespace au = vobrisk::authoring;

namespace {

constexpr const char* kEngineFile = "vobrisk-engine";

// The engine beside the running program first (the build tree), then where it is
// installed.
std::vector<std::string> EnginePlaces() {
  std::vector<std::string> places = {au::RunningProgramFolder() + kEngineFile};
  for (const std::string& folder : au::InstalledFolders(au::InstalledPart::kEngine)) {
    places.push_back(folder + kEngineFile);
  }
  return places;
}

// A copy of fd at 10 or above, so the child's dup2 onto 0, 2 and 3 never meets
// one of the sources.
int HighCopy(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 10); }

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Follows the child's log and keeps its last error message: consecutive "ERR:"
// lines form one message.
class ErrorTracker {
 public:
  void Feed(const char* data, size_t size, std::string* last_error) {
    for (size_t i = 0; i < size; ++i) {
      char ch = data[i];
      if (ch == '\n' || ch == '\r') {
        EndPiece(last_error);
      } else {
        piece_ += ch;
      }
    }
  }
  void Finish(std::string* last_error) { EndPiece(last_error); }

 private:
  void EndPiece(std::string* last_error) {
    if (piece_.empty()) {
      return;
    }
    if (piece_.compare(0, 4, "ERR:") == 0) {
      if (last_was_error_) {
        *last_error += "\n" + piece_;
      } else {
        *last_error = piece_;
      }
      last_was_error_ = true;
    } else {
      last_was_error_ = false;
    }
    piece_.clear();
  }

  std::string piece_;
  bool last_was_error_ = false;
};

}  // namespace

CDvdDescriptionBuilder::CDvdDescriptionBuilder() = default;

CDvdDescriptionBuilder::~CDvdDescriptionBuilder() { ReleaseRecords(); }

void CDvdDescriptionBuilder::ReleaseRecords() {
  for (int i = 0; i < title_set_count_; ++i) {
    TitleSetSlot& slot = slots_[i];
    if (slot.titles != nullptr) {
      au::release_pgc_table(slot.titles);
    }
    if (slot.menu_table != nullptr && !MenuTableInSet(slot)) {
      au::release_pgc_table(slot.menu_table);
    }
    if (slot.menus != nullptr) {
      au::release_menu_set(slot.menus);
    }
    slot = TitleSetSlot{};
  }
  if (vmg_menus_ != nullptr) {
    au::release_menu_set(vmg_menus_);
    vmg_menus_ = nullptr;
  }
}

bool CDvdDescriptionBuilder::MenuTableInSet(const TitleSetSlot& slot) {
  if (slot.menus == nullptr) {
    return false;
  }
  for (int u = 0; u < slot.menus->unit_count; ++u) {
    if (slot.menus->units[u].table == slot.menu_table) {
      return true;
    }
  }
  return false;
}

int CDvdDescriptionBuilder::SetOutputFolder(const char* folder) {
  if (folder == nullptr) {
    return -1;
  }
  size_t length = std::strlen(folder);
  if (length >= sizeof output_folder_) {
    // Cutting the path would author into another folder.
    last_error_ = "ERR:  Output folder is longer than 255 characters: ";
    last_error_ += folder;
    std::fprintf(stderr, "%s\n", last_error_.c_str());
    return -1;
  }
  std::memcpy(output_folder_, folder, length + 1);
  return 0;
}

int CDvdDescriptionBuilder::AddTitleSet() {
  if (title_set_count_ >= kMaxTitleSets) {
    return -1;
  }
  TitleSetSlot& slot = slots_[title_set_count_];
  slot = TitleSetSlot{};
  slot.menus = au::create_menu_set();
  ++title_set_count_;
  return 0;
}

void CDvdDescriptionBuilder::MakeTitleCommand(int type, int argument, unsigned char out[8]) {
  std::memset(out, 0, 8);
  switch (type) {
    case 0:  // JumpVTS_TT
      out[0] = 0x30;
      out[1] = 0x03;
      out[5] = static_cast<unsigned char>(argument == 0 ? 1 : argument);
      break;
    case 1:  // CallSS to video-manager PGC 0, resume cell 0
    case 2:  // CallSS to the title-set root menu, resume cell 0
    {
      const int number = 0;
      const int resume_cell = 0;
      out[0] = 0x30;
      out[1] = 0x08;
      if (type == 1) {
        out[2] = static_cast<unsigned char>((number >> 8) & 0x03);
        out[3] = static_cast<unsigned char>(number & 0xFF);
        out[5] = 0xC0;
      } else {
        out[5] = 0x83;
      }
      out[4] = static_cast<unsigned char>(resume_cell == 0 || resume_cell == 1 ? resume_cell : 0);
      break;
    }
    default:  // no operation
      break;
  }
}

int CDvdDescriptionBuilder::AddTitleProgramChain(int type, int argument) {
  if (title_set_count_ == 0) {
    return -1;
  }
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.titles == nullptr) {
    slot.titles = au::create_pgc_table(au::kDomainVts);
  }
  au::pgc* p = au::create_pgc();
  unsigned char command[8];
  MakeTitleCommand(type, argument, command);
  au::append_post_command(p, command);
  au::add_pgc(slot.titles, p);
  return 0;
}

std::vector<CDvdDescriptionBuilder::Range> CDvdDescriptionBuilder::ChapterRanges(int position,
                                                                                 int interval,
                                                                                 int duration) {
  constexpr double kEnd = -1;
  std::vector<Range> ranges;
  if (interval < 0) {
    // -1 asks for a lead-in chapter only; other negative intervals would never end.
    ranges.push_back({0, 0.5});
    ranges.push_back({0.5, kEnd});
    return ranges;
  }
  if (interval == 0) {
    ranges.push_back({0, kEnd});
    return ranges;
  }
  double c = 0;
  if (position == 1 || position == 3) {
    ranges.push_back({0, 0.5});
    c = 0.5;
  }
  const double d_total = duration;
  for (double d = c + interval; d_total > d; d += interval) {
    ranges.push_back({c, d});
    c = d;
  }
  if ((position == 2 || position == 3) && c + 10 < d_total) {
    ranges.push_back({c, d_total - 0.5});
    ranges.push_back({d_total - 0.5, kEnd});
  } else {
    ranges.push_back({c, kEnd});
  }
  return ranges;
}

int CDvdDescriptionBuilder::AddSource(const char* file, int position, int interval, int duration) {
  if (title_set_count_ == 0 || file == nullptr) {
    return -1;
  }
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.titles == nullptr || slot.titles->pgc_count == 0) {
    return -1;
  }
  au::pgc_source* source = au::create_pgc_source();
  au::set_source_file_name(source, file);
  for (const Range& r : ChapterRanges(position, interval, duration)) {
    au::add_cell_range(source, r.start, r.end, au::kChapterProgram, 0);
  }
  au::add_source(slot.titles->pgcs[slot.titles->pgc_count - 1], source);
  return 0;
}

int CDvdDescriptionBuilder::MenuLanguage() {
  if (title_set_count_ == 0) {
    return 0;
  }
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.menu_table != nullptr && !MenuTableInSet(slot)) {
    au::add_menu_language(slot.menus, "en", slot.menu_table);
  }
  return 0;
}

namespace {

// Two letters, lower-cased into letters[0..1] with the flag "lang"; -1 and
// nothing stored for anything else.
int StoreLanguage(const char* language, int32_t* flag, char letters[4]) {
  if (language == nullptr || std::strlen(language) != 2 ||
      !std::isalpha(static_cast<unsigned char>(language[0])) ||
      !std::isalpha(static_cast<unsigned char>(language[1]))) {
    return -1;
  }
  for (int i = 0; i < 2; ++i) {
    letters[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[i])));
  }
  letters[2] = 0;
  letters[3] = 0;
  *flag = 2;
  return 0;
}

}  // namespace

au::vob_set* CDvdDescriptionBuilder::TitleSpace() {
  if (title_set_count_ == 0 || slots_[title_set_count_ - 1].titles == nullptr) {
    return nullptr;
  }
  return slots_[title_set_count_ - 1].titles->vobs;
}

// The attribute pass numbers the tracks it finds from entry 0 on and keeps
// what is already in an entry, so a language set here stays with stream k.
int CDvdDescriptionBuilder::SetAudioLanguage(int stream, const char* language) {
  au::vob_set* vs = TitleSpace();
  if (vs == nullptr || stream < 0 || stream >= 8) {
    return -1;
  }
  return StoreLanguage(language, &vs->audio[stream].language_flag, vs->audio[stream].language);
}

int CDvdDescriptionBuilder::SetSubpictureLanguage(int stream, const char* language) {
  au::vob_set* vs = TitleSpace();
  if (vs == nullptr || stream < 0 || stream >= 32) {
    return -1;
  }
  return StoreLanguage(language, &vs->subpicture[stream].language_flag,
                       vs->subpicture[stream].language);
}

// Every title can show a subtitle, so every title's chain carries the colours
// (each its own copy: the tables free their maps one by one).
int CDvdDescriptionBuilder::SetSubpicturePalette(const uint32_t colours[16]) {
  if (title_set_count_ == 0 || colours == nullptr) {
    return -1;
  }
  int chains = 0;
  for (int s = 0; s < title_set_count_; ++s) {
    au::pgc_table* titles = slots_[s].titles;
    for (int t = 0; titles != nullptr && t < titles->pgc_count; ++t, ++chains) {
      au::pgc* p = titles->pgcs[t];
      if (p->colour_map == nullptr) {
        p->colour_map = static_cast<int*>(std::calloc(16, sizeof(int)));
      }
      for (int i = 0; i < 16; ++i) {
        p->colour_map[i] = static_cast<int>(colours[i] & 0xFFFFFF);
      }
    }
  }
  return chains > 0 ? 0 : -1;
}

int CDvdDescriptionBuilder::ShowSubpicture(int stream) {
  if (title_set_count_ == 0 || stream < 0 || stream >= 32) {
    return -1;
  }
  au::pgc_table* titles = slots_[title_set_count_ - 1].titles;
  if (titles == nullptr || titles->pgc_count == 0) {
    return -1;
  }
  // SetSTN with an immediate subpicture number and its display flag, in every
  // title of the set.
  const uint8_t command[8] = {0x51, 0, 0, 0, static_cast<uint8_t>(0xC0 | stream), 0, 0, 0};
  for (int t = 0; t < titles->pgc_count; ++t) {
    if (au::append_pre_command(titles->pgcs[t], command) != 0) return -1;
  }
  return 0;
}

const au::pgc_table* CDvdDescriptionBuilder::TitleTable(int title_set) const {
  return title_set >= 0 && title_set < title_set_count_ ? slots_[title_set].titles : nullptr;
}

const au::menu_set* CDvdDescriptionBuilder::TitleSetMenus(int title_set) const {
  return title_set >= 0 && title_set < title_set_count_ ? slots_[title_set].menus : nullptr;
}

void CDvdDescriptionBuilder::SetProgressHook(ProgressHook hook) { hook_ = std::move(hook); }

const std::string& CDvdDescriptionBuilder::LastError() const { return last_error_; }

void CDvdDescriptionBuilder::Stop() {
  stop_requested_.store(true);
  pid_t pid = child_.load();
  if (pid > 0) {
    ::kill(pid, SIGKILL);
  }
}

void CDvdDescriptionBuilder::SetEngineProgram(const char* path) {
  engine_program_ = path != nullptr ? path : "";
}

std::string CDvdDescriptionBuilder::DescriptionText() const {
  au::authoring_description d;
  d.output_folder = output_folder_;
  for (int i = 0; i < title_set_count_; ++i) {
    d.title_sets.push_back({slots_[i].menus, slots_[i].titles});
  }
  d.manager_menus = vmg_menus_;
  d.first_play = first_play_;
  std::string text = au::write_description(d);
  // The records stay the builder's.
  d.title_sets.clear();
  d.manager_menus = nullptr;
  d.first_play = nullptr;
  return text;
}

bool CDvdDescriptionBuilder::FindEngine(std::string* path) {
  if (!engine_program_.empty()) {
    *path = engine_program_;
    if (::access(path->c_str(), X_OK) == 0) {
      return true;
    }
    last_error_ = "ERR:  The authoring engine " + *path + " cannot be run: " + std::strerror(errno);
    return false;
  }
  std::string looked;
  for (const std::string& place : EnginePlaces()) {
    if (::access(place.c_str(), X_OK) == 0) {
      *path = place;
      return true;
    }
    looked += (looked.empty() ? "" : ", ") + place;
  }
  last_error_ = std::string("ERR:  The authoring engine ") + kEngineFile +
                " is missing (looked for " + looked + ")";
  return false;
}

int CDvdDescriptionBuilder::Run() {
  if (ran_) {
    last_error_ = "ERR:  This description was already authored";
    return 1;
  }
  ran_ = true;
  last_error_.clear();
  if (stop_requested_.load()) {
    ReleaseRecords();
    return kStopped;
  }
  std::string engine;
  if (!FindEngine(&engine)) {
    std::fprintf(stderr, "%s\n", last_error_.c_str());
    ReleaseRecords();
    return 1;
  }
  int result = Spawn(engine);
  ReleaseRecords();
  return result;
}

int CDvdDescriptionBuilder::Spawn(const std::string& engine) {
  auto cannot_start = [this, &engine](int error) {
    last_error_ = "ERR:  Cannot start the authoring engine " + engine + ": " + std::strerror(error);
    std::fprintf(stderr, "%s\n", last_error_.c_str());
    return 1;
  };
  // The description lies in an anonymous file that becomes the child's input:
  // no size limit, nothing to clean up, no pipe the parent could block on.
  const std::string text = DescriptionText();
  int description = ::memfd_create("vobrisk-description", MFD_CLOEXEC);
  if (description < 0) {
    return cannot_start(errno);
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(description, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      ::close(description);
      return cannot_start(error);
    }
    done += static_cast<size_t>(n);
  }
  ::lseek(description, 0, SEEK_SET);

  int report_pipe[2] = {-1, -1};
  int log_pipe[2] = {-1, -1};
  int child_ends[3] = {-1, -1, -1};  // description, log, report at 10 and above
  auto close_all = [&] {
    for (int fd : {description, report_pipe[0], report_pipe[1], log_pipe[0], log_pipe[1],
                   child_ends[0], child_ends[1], child_ends[2]}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  };
  if (::pipe2(report_pipe, O_CLOEXEC) != 0 || ::pipe2(log_pipe, O_CLOEXEC) != 0) {
    int error = errno;
    close_all();
    return cannot_start(error);
  }
  child_ends[0] = HighCopy(description);
  child_ends[1] = HighCopy(log_pipe[1]);
  child_ends[2] = HighCopy(report_pipe[1]);
  if (child_ends[0] < 0 || child_ends[1] < 0 || child_ends[2] < 0) {
    int error = errno;
    close_all();
    return cannot_start(error);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_ends[2], au::kEngineReportFd);
  // The child starts with plain signal handling whatever the caller set up.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t blocked;
  sigset_t defaults;
  sigemptyset(&blocked);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, sig);
  }
  // Until the child is in a group of its own, a Ctrl-C reaches it too; blocked,
  // it stays pending until the engine drops it.
  for (int sig : au::kTerminalSignals) {
    sigaddset(&blocked, sig);
  }
  posix_spawnattr_setsigmask(&attributes, &blocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A process group of its own: a terminal's Ctrl-C or hang-up reaches only the
  // caller, which asks or stops the child itself. The child still dies with it.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::string parent = std::to_string(::getpid());
  std::string program = engine;
  std::string flag = "--parent";
  char* argv[] = {program.data(), flag.data(), parent.data(), nullptr};
  std::fflush(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, engine.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Only the child may hold the write ends, or the relay never sees them close.
  for (int* fd : {&report_pipe[1], &log_pipe[1], &child_ends[0], &child_ends[1], &child_ends[2]}) {
    ::close(*fd);
    *fd = -1;
  }
  if (spawned != 0) {
    close_all();
    return cannot_start(spawned);
  }
  child_.store(pid);
  int result = Relay(pid, report_pipe[0], log_pipe[0]);
  close_all();
  return result;
}

int CDvdDescriptionBuilder::Relay(pid_t child, int report_fd, int log_fd) {
  ErrorTracker errors;
  char report_bytes[sizeof(au::ProgressRecord) * 64];
  size_t report_fill = 0;
  bool have_last = false;
  au::ProgressRecord last{};
  pollfd fds[2] = {{report_fd, POLLIN, 0}, {log_fd, POLLIN, 0}};
  int open_count = 2;
  while (open_count > 0 && !stop_requested_.load()) {
    int ready = ::poll(fds, 2, 200);
    if (ready < 0 && errno != EINTR) {
      break;
    }
    if (ready <= 0) {
      continue;
    }
    if (fds[1].fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      ssize_t n = ::read(log_fd, buf, sizeof buf);
      if (n > 0) {
        WriteAll(STDERR_FILENO, buf, static_cast<size_t>(n));
        errors.Feed(buf, static_cast<size_t>(n), &last_error_);
      } else if (n == 0 || errno != EINTR) {
        fds[1].fd = -1;
        --open_count;
      }
    }
    if (fds[0].fd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t n = ::read(report_fd, report_bytes + report_fill, sizeof report_bytes - report_fill);
      if (n > 0) {
        report_fill += static_cast<size_t>(n);
        size_t whole = report_fill / sizeof(au::ProgressRecord);
        for (size_t i = 0; i < whole && !stop_requested_.load(); ++i) {
          au::ProgressRecord r;
          std::memcpy(&r, report_bytes + i * sizeof r, sizeof r);
          if (have_last && r.kind == last.kind && r.value == last.value) {
            continue;
          }
          have_last = true;
          last = r;
          if (hook_ != nullptr && hook_(r.kind, r.value) == -1) {
            Stop();
          }
        }
        size_t used = whole * sizeof(au::ProgressRecord);
        std::memmove(report_bytes, report_bytes + used, report_fill - used);
        report_fill -= used;
      } else if (n == 0 || errno != EINTR) {
        fds[0].fd = -1;
        --open_count;
      }
    }
  }
  errors.Finish(&last_error_);

  const bool stopped = stop_requested_.load();
  if (stopped) {
    ::kill(child, SIGKILL);
  }
  child_.store(0);
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (stopped) {
    return kStopped;
  }
  if (waited < 0) {
    last_error_ = std::string("ERR:  Lost the authoring process: ") + std::strerror(errno);
    return 1;
  }
  if (WIFEXITED(status)) {
    int code = WEXITSTATUS(status);
    if (code != 0 && last_error_.empty()) {
      last_error_ = "ERR:  Authoring ended with status " + std::to_string(code);
    }
    return code;
  }
  const int sig = WTERMSIG(status);
  const char* name = ::strsignal(sig);
  last_error_ = "ERR:  Authoring ended by signal " + std::to_string(sig) + " (" +
                (name != nullptr ? name : "unknown") + ")";
  return 1;
}
