// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "burning/burn_session.h"
#include "jobs/job_limits.h"
#include "jobs/menu_disc.h"
#include "jobs/path_safety.h"
#include "jobs/source_files.h"
#include "jobs/tracks.h"

namespace vobrisk::jobs {
namespace {

// Only the messages this file formats itself go through here.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The candidate names of a VIDEO_TS folder, in the order they are visited.
// Title set 10 marks where the first missing name ends the sweep.
struct SweepName {
  std::string name;
  bool last_title_set;
};

const std::vector<SweepName>& SweepNames() {
  static const std::vector<SweepName> names = [] {
    std::vector<SweepName> v = {
        {"video_ts.ifo", false}, {"video_ts.bup", false}, {"video_ts.vob", false}};
    for (int n = 1; n <= 10; ++n) {
      bool last = n == 10;
      v.push_back({Format("vts_%02d_0.ifo", n), last});
      v.push_back({Format("vts_%02d_0.vob", n), last});
      for (int part = 1; part <= 100; ++part) {
        v.push_back({Format("vts_%02d_%d.vob", n, part), last});
      }
      v.push_back({Format("vts_%02d_0.bup", n), last});
    }
    return v;
  }();
  return names;
}

// Frees the job's working folder however the job ends.
class FolderHold {
 public:
  explicit FolderHold(std::unique_ptr<FolderLock>& lock) : lock_(lock) {}
  ~FolderHold() { lock_.reset(); }
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
  std::unique_ptr<FolderLock>& lock_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Free helpers

std::string FormatHms(int seconds) {
  return Format("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

std::string DurationText(double seconds) {
  int s = static_cast<int>(seconds);
  return Format("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

std::string RowNumberText(int row) { return Format("          %d", row + 1); }

SourceRowTexts RowTexts(const SourceList& sources, int row) {
  const Source& source = sources[row];
  return {RowNumberText(row), source.path, DurationText(source.probe.duration)};
}

int CreateFolderPath(const std::string& path) {
  std::string p = path;
  if (p.size() > 1 && p.back() == '/') {
    p.pop_back();
  }
  if (IsDirectory(p)) {
    return 0;
  }
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) {
    return -1;
  }
  // A folder right under the root is a level of its own; deeper ones need their parent.
  if (slash > 0 && CreateFolderPath(p.substr(0, slash)) != 0) {
    return -1;
  }
  if (mkdir(p.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(p))) {
    return -1;
  }
  return 0;
}

std::string MakeMovieFolder(const std::string& base, const std::string& label) {
  std::string out = base;
  if (out.empty() || out.back() != '/') out += '/';
  return out + label + '/';
}

std::string StagingFolder(const std::string& movie_folder) {
  return movie_folder + ".vobrisk-" + std::to_string(getpid()) + "/";
}

std::string MakeIntermediateName(const std::string& temporary_folder, const std::string& source) {
  std::string out = temporary_folder;
  if (out.empty() || out.back() != '/') out += '/';
  size_t slash = source.rfind('/');
  std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name.resize(dot + 1);
    name += "vob";
  } else {
    name += ".vob";
  }
  return out + name;
}

int SweepDvdFiles(const std::string& folder, bool check_only) {
  std::string dir = folder;
  if (dir.empty() || dir.back() != '/') dir += '/';
  // Names are matched without regard to case, also where the file system keeps case.
  std::unordered_multimap<std::string, std::string> present;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") present.emplace(Lower(name), name);
    }
    closedir(d);
  }
  for (const SweepName& candidate : SweepNames()) {
    auto [first, last] = present.equal_range(candidate.name);
    if (first == last) {
      if (candidate.last_title_set) break;
      continue;
    }
    if (check_only) return 1;
    for (auto it = first; it != last; ++it) {
      unlink((dir + it->second).c_str());
    }
  }
  return 0;
}

namespace {

// A stage's progress goes to the job; the job's stop (asked and confirmed
// there) cancels the stage.
class ControlSink : public ProgressSink {
 public:
  explicit ControlSink(JobControl* control) : control_(control) {}
  void Progress(int kind, double value) override {
    switch (kind) {
      case kBurnTotal:
        burn_total_ = static_cast<long long>(value);
        return;
      case kBurnWritten:
      case kBurnVerified:
        control_->BurnProgressReport(
            kind == kBurnWritten ? burning::kBurnEventWriting : burning::kBurnEventVerifying,
            burn_total_, static_cast<long long>(value));
        return;
      case kBurnEvent:
        control_->BurnProgressReport(static_cast<int>(value), 0, 0);
        return;
      default:
        if (control_->ProgressReport(kind, value) == -1) cancel.Cancel();
    }
  }
  CancelToken cancel;

 private:
  JobControl* control_;
  long long burn_total_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// JobControl

JobControl::JobControl(Project& project, const JobUi& ui, const JobServices& services)
    : project_(project), settings_(project.settings), ui_(ui), services_(services) {
  project_.sources.SetObserver([this](const SourceList& list, const SourceListChange& change) {
    ui_.list->SourcesChanged(list, change);
  });
  pausing_prompts_ = std::make_unique<PausingPrompts>(ui_.prompts, ui_.clock, &state_.paused_ms);
  ui_.prompts = pausing_prompts_.get();
}

JobControl::~JobControl() { project_.sources.SetObserver(nullptr); }

void JobControl::Show(const std::string& text) {
  ui_.prompts->ShowMessage(text, kAppName, MessageIcon::kNone);
}

std::string JobControl::MakeIntermediateName(const std::string& source) const {
  return jobs::MakeIntermediateName(settings_.temporary_folder, source);
}

std::vector<std::string> JobControl::Sources() { return sources().Paths(); }

std::vector<std::string> JobControl::IntermediateNames() {
  const std::vector<std::string> sources = Sources();
  std::vector<std::string> names;
  for (const std::string& source : sources) {
    const std::string base = MakeIntermediateName(source);
    std::string candidate = base;
    for (int n = 2;; ++n) {
      bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
        return Lower(other) == Lower(candidate);
      });
      // A file of that name may be the user's own, or one of the sources.
      taken = taken || PathTaken(candidate) ||
              std::any_of(sources.begin(), sources.end(), [&](const std::string& s) {
                return s == candidate || SameFile(s, candidate);
              });
      if (!taken) break;
      candidate = base.substr(0, base.size() - 4) + "_" + std::to_string(n) + ".vob";
    }
    names.push_back(candidate);
  }
  return names;
}

int JobControl::ComputePadding(int index, int* horizontal, int* vertical) const {
  return jobs::ComputePadding(settings_.tv_mode, settings_.aspect_ratio,
                              sources()[index].probe.width, sources()[index].probe.height,
                              horizontal, vertical);
}

int JobControl::ConfirmEmptyMovieFolder(const std::string& base, const std::string& label) {
  const std::string path = MakeMovieFolder(base, label) + "VIDEO_TS/";
  if (SweepDvdFiles(path, true) == 0) {
    return 0;
  }
  const std::string question =
      Format("Found vob or ifo files in %s path %s,delete all of them?",
             state_.step_count == 4 ? "output" : "temporary", path.c_str());
  if (!ui_.prompts->AskOkCancel(question, "warning", MessageIcon::kNone)) {
    return -1;
  }
  // They go only when the new movie is complete and takes their place.
  return 0;
}

void JobControl::DeleteIntermediateFiles(int n) {
  // Only names this job created itself: a file of the same name that was there
  // before is somebody's own.
  for (int i = 0; i < n && i < static_cast<int>(intermediates_.size()); ++i) {
    if (i < static_cast<int>(reserved_.size()) && reserved_[i]) {
      unlink(intermediates_[i].c_str());
      reserved_[i] = false;
    }
  }
}

bool JobControl::ReserveIntermediates() {
  reserved_.assign(intermediates_.size(), false);
  for (size_t i = 0; i < intermediates_.size(); ++i) {
    const int fd = open(intermediates_[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error_number = errno;
      DeleteIntermediateFiles(static_cast<int>(i));
      Show(Format("Cannot create the temporary file %s: %s", intermediates_[i].c_str(),
                  WriteErrorText(error_number).c_str()));
      return false;
    }
    close(fd);
    reserved_[i] = true;
    if (folder_lock_) folder_lock_->Record(intermediates_[i]);
  }
  return true;
}

// Removes what an authoring run left: its hidden build folder, whole, and the
// folders this job made. An old movie in the movie folder stays as it was.
void JobControl::CleanUpMovie(const std::string& movie_folder) {
  std::error_code error;
  std::filesystem::remove_all(StagingFolder(movie_folder), error);
  if (!movie_existed_.video_ts) rmdir((movie_folder + "VIDEO_TS").c_str());
  if (!movie_existed_.audio_ts) rmdir((movie_folder + "AUDIO_TS").c_str());
  if (!movie_existed_.movie) rmdir(movie_folder.c_str());
}

bool JobControl::InstallMovie(const std::string& movie_folder, std::string* why) {
  const std::string staging = StagingFolder(movie_folder);
  const std::string video = movie_folder + "VIDEO_TS";
  if (mkdir(video.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(video))) {
    *why = Format("Cannot write in %s: %s", movie_folder.c_str(), WriteErrorText(errno).c_str());
    return false;
  }
  mkdir((movie_folder + "AUDIO_TS").c_str(), 0777);
  SweepDvdFiles(video + "/", false);
  std::vector<std::string> names;
  if (DIR* d = opendir((staging + "VIDEO_TS").c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  for (const std::string& name : names) {
    const std::string from = staging + "VIDEO_TS/" + name;
    const std::string to = video + "/" + name;
    if (rename(from.c_str(), to.c_str()) != 0) {
      *why = Format("Cannot move %s to %s: %s", from.c_str(), to.c_str(),
                    WriteErrorText(errno).c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::remove_all(staging, error);
  return true;
}

JobResult JobControl::EndWork(JobResult result) {
  ui_.window->EnableMainWindow(true);
  ui_.progress->Hide();
  return result;
}

bool JobControl::CheckJobLimits(const std::string& working_folder) {
  return CheckPathLengths(working_folder) && CheckTitleLimits() && CheckFreeSpace(working_folder);
}

bool JobControl::CheckPathLengths(const std::string& working_folder) {
  const std::string movie = MakeMovieFolder(working_folder, settings_.dvd_label);
  // The engine takes paths of at most 255 characters: refuse before hours of encoding,
  // never cut a path short.
  if (movie.size() > kMaxMovieFolderPath) {
    Show(
        Format("The movie folder %s is longer than %zu characters; choose a shorter folder or "
               "label",
               movie.c_str(), kMaxMovieFolderPath));
    return false;
  }
  for (int i = 0; i < sources().size(); ++i) {
    const std::string& path = intermediates_[i];
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string& source = sources()[i].path;
    if (name.size() > NAME_MAX) {
      Show(
          Format("The file name of %s is too long for its converted copy %s (%zu characters, "
                 "%d allowed); rename the file",
                 source.c_str(), name.c_str(), name.size(), NAME_MAX));
      return false;
    }
    if (path.size() > kMaxEnginePath) {
      // Only a shorter folder helps when the name itself leaves room.
      const bool name_fits = name.size() + 2 <= kMaxEnginePath;
      Show(Format("The path %s is longer than %zu characters; %s", path.c_str(), kMaxEnginePath,
                  name_fits ? "choose a shorter folder or rename the file" : "rename the file"));
      return false;
    }
  }
  return true;
}

bool JobControl::CheckTitleLimits() {
  std::vector<double> durations;
  for (int i = 0; i < sources().size(); ++i) durations.push_back(DiscSeconds(i));
  const double total = DiscTotal();
  // A list too long for any disc is told so first; then what the one title can hold.
  std::string problem = state_.step_count == 4 ? DiscLimitProblem(total, settings_.burn.disc) : "";
  if (problem.empty() && settings_.dvd_menu) {
    // With a menu every file is a title of its own.
    problem = MenuTitleCountProblem(sources().size());
    if (problem.empty()) problem = MenuLookProblem(settings_.menu_look);
    for (int i = 0; i < sources().size() && problem.empty(); ++i) {
      problem = TitleLimitProblem({durations[static_cast<size_t>(i)]}, kChapterInterval, i + 1);
    }
  } else if (problem.empty()) {
    problem = TitleLimitProblem(durations, kChapterInterval, 1);
  }
  if (!problem.empty()) {
    Show(problem);
    return false;
  }
  return true;
}

bool JobControl::CheckFreeSpace(const std::string& working_folder) {
  const double total = DiscTotal();
  // The converted files and the movie made of them are on the disk together.
  const long long needed =
      2 * EstimatedStreamBytes(
              total, FitVideoBitrate(total, kAudioKbps, 0,
                                     static_cast<long long>(settings_.burn.disc.sectors)));
  const long long free = FreeBytes(working_folder);
  if (free >= 0 && free < needed) {
    Show(
        Format("The disk holding %s is too full for this list: it needs about %lld MB for the "
               "converted files and the DVD movie, and %lld MB are free; free some space or "
               "choose another folder",
               working_folder.c_str(), needed >> 20, free >> 20));
    return false;
  }
  // A disc image holds the whole movie once more, on its own disk or beside the rest.
  const std::string image = state_.step_count == 4 && services_.burner != nullptr
                                ? services_.burner->ImagePath(ui_.window->RecorderSelection())
                                : "";
  if (!image.empty()) {
    const long long image_bytes = needed / 2;
    const std::string image_folder = image.substr(0, image.rfind('/') + 1);
    struct stat a, b;
    const bool same_disk = stat(working_folder.c_str(), &a) == 0 &&
                           stat(image_folder.c_str(), &b) == 0 && a.st_dev == b.st_dev;
    const long long wanted = image_bytes + (same_disk ? needed : 0);
    const long long image_free = FreeBytes(image_folder);
    if (image_free >= 0 && image_free < wanted) {
      Show(
          Format("The disk holding %s is too full for the disc image: it needs about %lld MB%s, "
                 "and %lld MB are free; free some space or write the image elsewhere",
                 image_folder.c_str(), wanted >> 20,
                 same_disk ? " with the converted files and the DVD movie" : "", image_free >> 20));
      return false;
    }
  }
  return true;
}

JobResult JobControl::ConvertAndAuthor(std::uint32_t /*t0*/, const std::string& working_folder) {
  intermediates_ = IntermediateNames();
  reserved_.clear();
  if (!CheckJobLimits(working_folder)) return JobResult::kFailed;
  if (!ReserveIntermediates()) return JobResult::kFailed;

  state_.start_tick = ui_.clock->NowMs();
  state_.paused_before_work = state_.paused_ms;
  state_.cancel_requested = state_.stop_forced.load();
  ui_.window->EnableMainWindow(false);

  ui_.progress->SetCaption(
      Format("Step 1 of %d, Convert divx files to vob files", state_.step_count));
  ui_.progress->SetRange(0, 1000);
  ui_.progress->Show();

  state_.seconds_encoded = 0;
  const FileTrackChoices chosen = sources().TrackChoices();
  const DiscTracks tracks =
      ListAndGroupTracks(*services_.encoder, Sources(),
                         {settings_.audio_languages, settings_.subtitle_languages,
                          settings_.burn_subtitles != 0, &chosen});
  size_t subtitle_streams = 0;
  for (const TitleTracks& group : tracks.groups) {
    for (const std::string& note : group.audio.notes) {
      std::fprintf(stderr, "vobrisk: %s\n", note.c_str());
    }
    subtitle_streams = std::max(subtitle_streams, group.subtitles.languages.size());
  }
  const int video_kbps =
      FitVideoBitrate(DiscTotal(), tracks.max_audio_kbps, static_cast<int>(subtitle_streams),
                      static_cast<long long>(settings_.burn.disc.sectors));

  for (int i = 0; i < sources().size(); ++i) {
    const std::string source = sources()[i].path;
    const std::string& intermediate = intermediates_[i];

    EncodeRequest request;
    request.source = source;
    request.output = intermediate;
    ComputePadding(i, &request.horizontal, &request.vertical);
    request.tv_mode = settings_.tv_mode;
    request.aspect_ratio = settings_.aspect_ratio;
    request.film_fast = settings_.film_speed_fast;
    request.video_kbps = video_kbps;
    request.fast = settings_.fast_encoding;
    const TitleTracks& group = tracks.groups[static_cast<size_t>(tracks.group_of[i])];
    const TitleAudioPlan& audio = group.audio;
    const TitleSubtitlePlan& subtitles = group.subtitles;
    const size_t place = static_cast<size_t>(tracks.place[i]);
    if (!audio.per_file.empty()) request.audio = audio.per_file[place];
    request.audio_kbps_total = audio.total_kbps;
    if (!subtitles.per_file.empty()) request.subtitles = subtitles.per_file[place];
    if (!subtitles.burn.empty()) {
      request.burn = subtitles.burn[place];
      request.has_burn = request.burn.stream >= 0 || !request.burn.file.empty();
    }
    ControlSink progress(this);
    state_.encoded_position = 0;
    state_.file_number = i + 1;
    const StageResult encoded = services_.encoder->Encode(request, progress, progress.cancel);
    state_.seconds_encoded += DiscSeconds(i);

    if (state_.cancel_requested) {
      DeleteIntermediateFiles(sources().size());
      return EndWork(JobResult::kStopped);
    }
    struct stat st;
    bool made = stat(intermediate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::string why;
    if (!encoded.done() || !made) {
      // A full disk is named as such (the encoder says only that a write
      // failed); otherwise the encoder's own reason.
      const std::string full = encoded.code == -1 ? "" : DiskFullHint(intermediate);
      why = !full.empty()              ? "Cannot write " + intermediate + full
            : !encoded.message.empty() ? encoded.message
            : !made                    ? "No vob file was written to " + intermediate
                                       : "";
    } else if (AcceptEncodedLength(i, source, &why)) {
      continue;
    }
    DeleteIntermediateFiles(sources().size());
    Show(Format("Fail to convert %s", source.c_str()) + (why.empty() ? "" : "\n" + why));
    return EndWork(JobResult::kFailed);
  }

  ui_.progress->SetDetailText("");
  ui_.progress->SetCaption(Format("Step 2 of %d, Generate dvd movie", state_.step_count));
  ui_.progress->SetRange(0, 100);

  const std::string movie = MakeMovieFolder(working_folder, settings_.dvd_label);
  auto fail = [&](std::string why) {
    // The engine names the write that failed, not that the disk is full; told
    // before the clean-up frees the space again.
    const std::string full = DiskFullHint(movie);
    DeleteIntermediateFiles(sources().size());
    CleanUpMovie(movie);
    if (!full.empty()) why += (why.empty() ? "Cannot write " + movie : "") + full;
    Show(why.empty() ? std::string("Fail to generate dvd movie")
                     : "Fail to generate dvd movie\n" + why);
    return EndWork(JobResult::kFailed);
  };

  // The new movie is built beside the old one and replaces it only when complete.
  // (Whatever stands in its way, the engine names when it makes its folders.)
  mkdir(movie.c_str(), 0777);
  const std::string staging = StagingFolder(movie);
  if (folder_lock_) folder_lock_->Record(staging.substr(0, staging.size() - 1));
  std::unique_ptr<MovieBuilder> builder = services_.make_builder();
  if (builder->SetOutputFolder(staging) != 0) {
    return fail("Cannot use the output folder " + movie);
  }
  std::vector<std::string> menu_files;  // the menu's streams, removed with the intermediates
  auto remove_menu_files = [&] {
    for (const std::string& f : menu_files) unlink(f.c_str());
  };
  // Each title set's streams, right after its titles. Title sets follow the
  // groups' order, as both descriptions number them.
  auto streams = [&](int set) {
    const TitleTracks& group = tracks.groups[static_cast<size_t>(set)];
    const TitleAudioPlan& audio = group.audio;
    for (size_t k = 0; k < audio.languages.size(); ++k) {
      if (!audio.languages[k].empty() &&
          builder->SetAudioLanguage(static_cast<int>(k), audio.languages[k]) != 0) {
        return -1;
      }
    }
    return ApplySubtitlePlan(group.subtitles, *builder);
  };
  std::string why;
  if (builder->AddTitleSet() != 0) return fail(builder->LastError());
  if (settings_.dvd_menu) {
    if (DescribeMenuDisc(builder.get(), MenuRequest(working_folder, tracks), &menu_files, &why,
                         services_.menu_pages ? *services_.menu_pages : StillPageWriter(),
                         streams) != 0) {
      remove_menu_files();
      return fail(why.empty() ? builder->LastError() : why);
    }
  } else {
    std::vector<PlainDiscFile> files;
    for (int i = 0; i < sources().size(); ++i) {
      files.push_back({intermediates_[i], static_cast<int>(DiscSeconds(i)), tracks.group_of[i]});
    }
    const int interval =
        settings_.chapter_minutes > 0 ? settings_.chapter_minutes * 60 : kChapterInterval;
    if (DescribePlainDisc(builder.get(), files, interval, &why, streams) != 0) {
      return fail(why.empty() ? builder->LastError() : why);
    }
  }
  if (builder->MenuLanguage() != 0) {
    return fail(builder->LastError());
  }
  ControlSink progress(this);
  const StageResult authored = builder->Run(progress, progress.cancel);
  remove_menu_files();
  if (authored.outcome == Outcome::kStopped) {
    DeleteIntermediateFiles(sources().size());
    CleanUpMovie(movie);
    return EndWork(JobResult::kStopped);
  }
  if (!authored.done()) {
    return fail(authored.message);
  }
  std::string install_problem;
  if (!InstallMovie(movie, &install_problem)) return fail(install_problem);
  DeleteIntermediateFiles(sources().size());
  return JobResult::kSucceeded;
}

double JobControl::DiscSeconds(int index) const {
  const ProbeInfo& probe = sources()[index].probe;
  bool faster = settings_.tv_mode != 1 && settings_.film_speed_fast && probe.film_speed > 1;
  return faster ? probe.duration / probe.film_speed : probe.duration;
}

double JobControl::DiscTotal() const {
  double total = 0;
  for (int i = 0; i < sources().size(); ++i) total += DiscSeconds(i);
  return total;
}

bool JobControl::AcceptEncodedLength(int index, const std::string& source, std::string* why) {
  const std::string problem =
      ShortOutputProblem(source, state_.encoded_position, DiscSeconds(index));
  if (problem.empty()) return true;
  if (ui_.prompts->AskOkCancel(problem + ".\nUse the shorter file anyway?", kConfirmCaption,
                               MessageIcon::kWarning)) {
    return true;
  }
  *why = problem;
  return false;
}

MenuDiscRequest JobControl::MenuRequest(const std::string& working_folder,
                                        const DiscTracks& tracks) {
  MenuDiscRequest request;
  request.heading = settings_.dvd_label;
  request.ntsc = settings_.tv_mode == 1;
  request.wide = settings_.aspect_ratio == 1;
  request.work_folder = working_folder;
  request.chapter_interval = MenuChapterSeconds(settings_.chapter_minutes);
  request.look = settings_.menu_look;
  request.first_play_title = settings_.first_play_title;
  std::vector<std::string> names;
  for (int i = 0; i < sources().size(); ++i) {
    const size_t k = static_cast<size_t>(i);
    // The user's name first, then the file's title tag, then its file name.
    const std::string& given = sources()[i].title_name;
    const bool named = given.find_first_not_of(' ') != std::string::npos;
    names.push_back(MenuTitleName(sources()[i].path, named ? given
                                                     : k < tracks.titles.size()
                                                         ? tracks.titles[k].name
                                                         : ""));
  }
  const std::vector<std::string> labels = DistinctLabels(names);
  for (int i = 0; i < sources().size(); ++i) {
    const size_t k = static_cast<size_t>(i);
    MenuDiscTitle title{intermediates_[i], labels[k], DiscSeconds(i), tracks.group_of[k], {}};
    if (k < tracks.group_of.size()) {
      const TitleTracks& group = tracks.groups[static_cast<size_t>(tracks.group_of[k])];
      title.audio_languages = group.audio.languages;
      title.subtitle_languages = group.subtitles.languages;
    }
    // The marks in the disc's time (film played faster on PAL is shorter).
    const double duration = sources()[i].probe.duration;
    const double scale = duration > 0 ? DiscSeconds(i) / duration : 1;
    if (k < tracks.titles.size()) {
      for (ChapterMark mark : tracks.titles[k].chapters) {
        mark.start *= scale;
        title.chapters.push_back(mark);
      }
    }
    request.titles.push_back(title);
  }
  return request;
}

JobResult JobControl::PrepareWorkingFolder(const std::string& working) {
  // The label is a folder name: checked before anything is made or asked.
  settings_.dvd_label = ui_.window->DvdLabelText();
  const std::string label_problem = LabelProblem(settings_.dvd_label);
  if (!label_problem.empty()) {
    Show(label_problem);
    return JobResult::kFailed;
  }
  if (CreateFolderPath(working) != 0) {
    Show(Format("Fail to create tmp folder %s", working.c_str()));
    return JobResult::kFailed;
  }
  // The job owns the folder (its intermediates, its movie) until it ends.
  folder_lock_ = std::make_unique<FolderLock>();
  std::string lock_problem;
  if (folder_lock_->Take(working, &lock_problem) != FolderLock::Result::kTaken) {
    folder_lock_.reset();
    Show(lock_problem);
    return JobResult::kFailed;
  }
  OfferToRemoveLeftovers(working);
  const std::string movie = MakeMovieFolder(working, settings_.dvd_label);
  movie_existed_.movie = IsDirectory(movie);
  movie_existed_.video_ts = IsDirectory(movie + "VIDEO_TS");
  movie_existed_.audio_ts = IsDirectory(movie + "AUDIO_TS");
  // The deepest existing level must take new files, or the engine fails after the encoding.
  const std::string writable = movie_existed_.video_ts ? movie + "VIDEO_TS"
                               : movie_existed_.movie  ? movie
                                                       : working;
  if (access(writable.c_str(), W_OK) != 0) {
    Show(Format("Cannot write in %s: %s", writable.c_str(), WriteErrorText(errno).c_str()));
    return JobResult::kFailed;
  }
  // Old DVD files are swept before the new movie is written: none may be a source.
  for (const std::string& source : Sources()) {
    if (IsInside(source, movie + "VIDEO_TS")) {
      Show(
          Format("%s lies in %sVIDEO_TS, which this job writes; move it or choose another "
                 "folder or label",
                 source.c_str(), movie.c_str()));
      return JobResult::kFailed;
    }
  }
  if (ConfirmEmptyMovieFolder(working, settings_.dvd_label) != 0) {
    return JobResult::kNotStarted;
  }
  return JobResult::kSucceeded;
}

void JobControl::OfferToRemoveLeftovers(const std::string& working_folder) {
  const Leftovers& left = folder_lock_->leftovers();
  if (left.empty()) return;
  std::string question =
      Format("A job that ended without cleaning up (process %d) left these in %s, %.1f MB in all:",
             left.pid, working_folder.c_str(), static_cast<double>(left.bytes) / (1 << 20));
  for (const std::string& path : left.paths) question += "\n" + path;
  question += "\nRemove them?";
  if (ui_.prompts->AskOkCancel(question, kConfirmCaption, MessageIcon::kQuestion)) {
    folder_lock_->RemoveLeftovers();
  }
}

std::string JobControl::EncodingDetail(int per_mille, std::uint32_t elapsed_ms) const {
  std::string detail;
  if (sources().size() > 1) {
    detail = Format("file %d of %d", state_.file_number, sources().size());
  }
  // From the measured rate, once enough is done for the rate to mean something.
  if (per_mille >= kTimeLeftPerMille && per_mille > 0) {
    const double left_ms = elapsed_ms * (1000.0 - per_mille) / per_mille;
    if (!detail.empty()) detail += ", ";
    detail += Format("time left %s", FormatHms(static_cast<int>(left_ms / 1000)).c_str());
  }
  return detail;
}

void JobControl::ShowMissionAccomplished(std::uint32_t t0) {
  const std::uint32_t took = ui_.clock->NowMs() - t0;
  const std::uint32_t worked = took > state_.paused_ms ? took - state_.paused_ms : 0;
  ui_.prompts->ShowMessage(Format("Mission accomplished! Total Time:%s",
                                  FormatHms(static_cast<int>(worked / 1000)).c_str()),
                           kAppName, MessageIcon::kInformation);
}

JobResult JobControl::BurnOutcome(int burn_result) const {
  if (burn_result == 0) return JobResult::kSucceeded;
  return state_.cancel_requested ? JobResult::kStopped : JobResult::kFailed;
}

JobResult JobControl::ConvertAndBurn() {
  const RunningJob running(*this);
  state_.paused_ms = 0;
  ui_.window->StopPreviewForJob();
  if (sources().empty()) {
    Show("No file in the list");
    return JobResult::kFailed;
  }
  if (!ListedFilesPresent()) return JobResult::kFailed;
  if (services_.burner == nullptr || services_.burner->UsableRecorderCount() == 0) {
    Show("No DVD recorder found!");
    return JobResult::kFailed;
  }
  state_.step_count = 4;
  settings_.temporary_folder = ui_.window->TemporaryFolderText();
  const std::string working = settings_.temporary_folder;
  const FolderHold hold(folder_lock_);
  JobResult prepared = PrepareWorkingFolder(working);
  if (prepared != JobResult::kSucceeded) {
    return prepared;
  }
  if (!services_.burner->CheckTarget(MakeMovieFolder(working, settings_.dvd_label), Sources(),
                                     ui_.window->RecorderSelection())) {
    return JobResult::kFailed;
  }
  // The time from here: the questions about the target above wait on the user.
  const std::uint32_t t0 = ui_.clock->NowMs();
  JobResult converted = ConvertAndAuthor(t0, working);
  if (converted != JobResult::kSucceeded) {
    return converted;
  }
  int result = BurnMovie();
  const std::string movie = MakeMovieFolder(settings_.temporary_folder, settings_.dvd_label);
  if (result == 0) {
    // Hours of encoding are only thrown away once the disc holds them.
    if (settings_.delete_temporary_files == 1) SweepDvdFiles(movie + "VIDEO_TS/", false);
    ShowMissionAccomplished(t0);
  } else {
    Show(Format("The DVD movie was kept in %s; \"HD to DVD\" burns it again", movie.c_str()));
  }
  return EndWork(BurnOutcome(result));
}

JobResult JobControl::ConvertToFolder() {
  const RunningJob running(*this);
  state_.paused_ms = 0;
  if (sources().empty()) {
    Show("No file in the list");
    return JobResult::kFailed;
  }
  if (!ListedFilesPresent()) return JobResult::kFailed;
  // The dialog offers the last output folder; the "Temporary folder" setting
  // is the working folder of "Divx to DVD" and stays as the user set it.
  folder_dialog_text_ =
      last_output_folder_.empty() ? ui_.window->TemporaryFolderText() : last_output_folder_;
  if (!ui_.window->AskOutputFolder(folder_dialog_text_)) {
    return JobResult::kNotStarted;
  }
  ui_.window->StopPreviewForJob();
  const std::string working = folder_dialog_text_;
  last_output_folder_ = working;
  // The steps below work in settings_.temporary_folder: the output folder for
  // this job only.
  struct Restore {
    std::string& setting;
    std::string kept;
    ~Restore() { setting = kept; }
  } restore{settings_.temporary_folder, ui_.window->TemporaryFolderText()};
  settings_.temporary_folder = working;
  const std::uint32_t t0 = ui_.clock->NowMs();
  state_.step_count = 3;
  const FolderHold hold(folder_lock_);
  JobResult prepared = PrepareWorkingFolder(working);
  if (prepared != JobResult::kSucceeded) {
    return prepared;
  }
  JobResult converted = ConvertAndAuthor(t0, working);
  if (converted != JobResult::kSucceeded) {
    return converted;
  }
  ShowMissionAccomplished(t0);
  return EndWork(JobResult::kSucceeded);
}

JobResult JobControl::BurnExistingMovie() {
  const RunningJob running(*this);
  state_.paused_ms = 0;
  if (services_.burner == nullptr || services_.burner->UsableRecorderCount() == 0) {
    Show("No DVD recorder found!");
    return JobResult::kFailed;
  }
  settings_.temporary_folder = ui_.window->TemporaryFolderText();
  settings_.dvd_label = ui_.window->DvdLabelText();
  folder_dialog_text_ =
      MakeMovieFolder(settings_.temporary_folder, settings_.dvd_label) + "VIDEO_TS/";
  if (!ui_.window->AskMovieFolderToBurn(folder_dialog_text_, burn_source_folder_)) {
    return JobResult::kNotStarted;
  }
  // Here the label only names the disc; empty takes the folder's name.
  const std::string label_problem =
      settings_.dvd_label.empty() ? "" : LabelProblem(settings_.dvd_label);
  if (!label_problem.empty()) {
    Show(label_problem);
    return JobResult::kFailed;
  }
  // A movie that a job is still writing is not burnt half made.
  const std::string held = HeldFolderAround(burn_source_folder_);
  if (!held.empty()) {
    Show(FolderInUseMessage(held));
    return JobResult::kFailed;
  }
  if (!services_.burner->CheckTarget(burn_source_folder_, {}, ui_.window->RecorderSelection())) {
    return JobResult::kFailed;
  }
  ui_.window->StopPreviewForJob();
  const std::uint32_t t0 = ui_.clock->NowMs();
  // The burn step honours a pending stop, so an old one must not block this job.
  state_.cancel_requested = state_.stop_forced.load();
  ui_.window->EnableMainWindow(false);
  ui_.progress->Show();
  state_.step_count = 1;
  int result = BurnMovie();
  if (result == 0) {
    ShowMissionAccomplished(t0);
  }
  return EndWork(BurnOutcome(result));
}

int JobControl::BurnMovie() {
  const int recorder = ui_.window->RecorderSelection();
  settings_.recorder_index = recorder;
  std::string folder;
  if (state_.step_count == 4) {
    ui_.progress->SetCaption("Step 4 of 4,Burning DVD...");
    folder = MakeMovieFolder(settings_.temporary_folder, settings_.dvd_label);
  } else {
    ui_.progress->SetCaption("Burning DVD...");
    folder = burn_source_folder_;
  }
  // A stop asked for after the last progress report ends the job before it burns.
  if (state_.cancel_requested) {
    return -1;
  }
  ui_.progress->SetStatusText("Burning DVD...");
  ui_.progress->SetRange(0, 100);
  ui_.progress->SetPosition(0);
  ui_.progress->Repaint();
  if (services_.burner == nullptr || recorder < 0 ||
      recorder >= services_.burner->UsableRecorderCount()) {
    Show("No DVD recorder found!");
    return -1;
  }
  state_.burn_percent = 0;
  state_.burn_rate_bytes = -1;
  state_.verifying = false;
  services_.burner->SetOptions(settings_.burn);
  ControlSink progress(this);
  if (!services_.burner
           ->BurnFolder(folder, recorder, settings_.dvd_label, &state_.burn_percent, progress,
                        progress.cancel)
           .done()) {
    return -1;
  }
  ui_.progress->SetStatusText(state_.verifying ? "Verifying data,finished 100%"
                                               : "Writing data,finished 100%");
  ui_.progress->SetPosition(100);
  ui_.progress->SetDetailText("");
  return 0;
}

// ---------------------------------------------------------------------------
// Progress and stop

int JobControl::ProgressReport(int kind, double value) {
  if (kind < 0) return 0;  // a probe's facts come with its result
  if (++state_.pump_counter >= 100) {
    ui_.pump->PumpOneMessage();
    state_.pump_counter = 0;
  }
  if (state_.cancel_requested) {
    if (state_.stop_forced) return -1;
    if (ui_.prompts->AskYesNo("Do you really want to stop?", kAppName, MessageIcon::kQuestion)) {
      return -1;
    }
    state_.cancel_requested = 0;
  }
  if (state_.last_progress_kind == kAuthorPercent && kind == kNavFixPercent) {
    const std::string title = Format("Step 3 of %d, Fixing dvd movie", state_.step_count);
    ui_.progress->SetCaption(title);
    ui_.progress->SetStatusText(title);
  }
  state_.last_progress_kind = kind;

  if (kind == kEncodePosition) {
    state_.encoded_position = std::max(state_.encoded_position, value);
    ui_.pump->PumpOneMessage();
    if (value == state_.last_progress_value) return 0;
    state_.last_progress_value = value;
    const double total = DiscTotal();
    // Without any duration there is nothing to measure against: show 0.
    double p = total > 0 ? (value + state_.seconds_encoded) * 1000.0 / total : 0.0;
    if (p > 1000) return 0;
    if (p < 0) p = 0;
    // The minutes a question box was open are not work.
    const std::uint32_t paused = state_.paused_ms - state_.paused_before_work;
    const std::uint32_t since = ui_.clock->NowMs() - state_.start_tick;
    const std::uint32_t elapsed = since > paused ? since - paused : 0;
    std::int64_t estimate_ms = p != 0 ? static_cast<std::int64_t>(elapsed * 1000.0 / p)
                                      : static_cast<std::int64_t>(total) * 1000;
    const int q = static_cast<int>(p);
    std::string text =
        Format("Total time:%s;", FormatHms(static_cast<int>(estimate_ms / 1000)).c_str());
    text += Format("Elapsed time:%s;", FormatHms(static_cast<int>(elapsed / 1000)).c_str());
    text += Format("Finished %d.%01d%%", q / 10, q % 10);
    ui_.progress->SetStatusText(text);
    ui_.progress->SetDetailText(EncodingDetail(q, elapsed));
    ui_.progress->SetPosition(q);
    ui_.pump->PumpOneMessage();
    return 0;
  }
  if (kind == kAuthorPercent || kind == kNavFixPercent) {
    ui_.pump->PumpOneMessage();
    if (value == state_.last_progress_value) return 0;
    state_.last_progress_value = value;
    const int n = static_cast<int>(value);
    ui_.progress->SetStatusText(kind == kAuthorPercent ? Format("Generate dvd movie...%d%%", n)
                                                       : Format("Fixing dvd movie...%d%%", n));
    ui_.progress->SetPosition(n);
    ui_.pump->PumpOneMessage();
    return 0;
  }
  return 0;
}

std::string JobControl::BurnDetail(long long total, long long done) {
  const BurnLive live = services_.burner != nullptr ? services_.burner->Live() : BurnLive{};
  std::vector<std::string> parts;
  if (live.copies > 1) parts.push_back(Format("copy %d of %d", live.copy, live.copies));
  // The speed counts from the first report of this copy (or of the check).
  const std::uint32_t now = ui_.clock->NowMs();
  if (state_.burn_rate_bytes < 0 || done < state_.burn_rate_bytes) {
    state_.burn_rate_bytes = done;
    state_.burn_rate_ms = now;
  }
  const std::uint32_t elapsed = now - state_.burn_rate_ms;
  if (elapsed >= 1000 && done > state_.burn_rate_bytes) {
    const double bytes_per_second =
        static_cast<double>(done - state_.burn_rate_bytes) * 1000.0 / elapsed;
    parts.push_back(Format("%.1f\u00d7 (%.1f MB/s)",
                           bytes_per_second / (burning::kDvdSpeedOneX * 1000.0),
                           bytes_per_second / 1e6));
    if (total > done) {
      parts.push_back(FormatHms(static_cast<int>((total - done) / bytes_per_second)) + " left");
    }
  }
  if (live.buffer_fill >= 0 && !state_.verifying) {
    parts.push_back(Format("buffer %d%%", live.buffer_fill));
  }
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

int JobControl::BurnProgressReport(int event, long long total, long long done) {
  if (burner_cancel_pending_.exchange(false) && services_.burner != nullptr) {
    services_.burner->CancelLiveRecorder();
  }
  if (event == burning::kBurnEventWriting || event == burning::kBurnEventVerifying) {
    const bool verifying = event == burning::kBurnEventVerifying;
    if (verifying != state_.verifying) {
      // The check after the write is a step of its own.
      state_.verifying = verifying;
      state_.burn_rate_bytes = -1;
      state_.burn_percent = -1;
      ui_.progress->SetCaption(
          verifying ? "Verifying DVD..."
                    : (state_.step_count == 4 ? "Step 4 of 4,Burning DVD..." : "Burning DVD..."));
    }
    const long long percent = total > 0 ? done * 100 / total : 0;
    if (percent != state_.burn_percent) {
      state_.burn_percent = percent;
      ui_.progress->SetStatusText(verifying ? Format("Verifying data,finished %lld%% ", percent)
                                            : Format("Writing data,finished %lld%% ", percent));
      if (percent != 0 || verifying) ui_.progress->SetPosition(static_cast<int>(percent));
    }
    ui_.progress->SetDetailText(BurnDetail(total, done));
  }
  ui_.pump->PumpAllMessages();
  return 0;
}

void JobControl::ForceStop() {
  state_.stop_forced = 1;
  RequestCancel();
}

void JobControl::RequestCancel() {
  ui_.progress->SetStatusText("Cancel processing...");
  state_.cancel_requested = 1;
  // The live recorder belongs to the thread that burns: from any other thread the
  // request waits for the burn's next progress report.
  const std::thread::id job = job_thread_.load();
  if (job == std::thread::id() || job == std::this_thread::get_id()) {
    if (services_.burner != nullptr) services_.burner->CancelLiveRecorder();
  } else {
    burner_cancel_pending_ = true;
  }
}

JobControl::RunningJob::RunningJob(JobControl& control) : control_(control) {
  control_.job_thread_ = std::this_thread::get_id();
  control_.burner_cancel_pending_ = false;
}

JobControl::RunningJob::~RunningJob() { control_.job_thread_ = std::thread::id(); }

// ---------------------------------------------------------------------------
// Source list

void JobControl::ShowSpaceUsed() {
  // Per mille of what the chosen disc holds (a DVD-5 holds 9720 s).
  const int m = static_cast<int>(DiscTotal() * 1000 / burning::DiscSeconds(settings_.burn.disc));
  // The bar ignores positions outside its range, so a full disc keeps it full.
  ui_.list->SetMeter(Format("Use space %d.%01d%%", m / 10, m % 10), std::clamp(m, 0, 1000));
}

bool JobControl::AddFile(const std::string& path) {
  if (sources().full()) {
    Show(Format("The list holds at most %d files; %s was not added", kMaxSources, path.c_str()));
    return false;
  }
  // The probe reports the film's speed-up whatever the TV system and the
  // setting now: both may change before the job.
  const ProbeInfo probe = services_.encoder->Probe(path, true);
  const int rc = probe.result.code;
  probe_error_ = rc == -1 ? probe.result.message : std::string();
  if (!probe_error_.empty()) {
    Show(Format("Cannot read %s", path.c_str()) + "\n" + probe_error_);
    return false;
  }
  // Only the facts the probe reported are kept.
  ProbeInfo facts;
  if (probe.reports > 0) {
    facts.duration = probe.duration;
    facts.width = probe.width;
    facts.height = probe.height;
    facts.film_speed = probe.film_speed >= 1 && probe.film_speed < 1.1 ? probe.film_speed : 1;
  }
  // A file that is not there (or not readable) is named for that, not for its content.
  if (rc != 0 && access(path.c_str(), R_OK) != 0) {
    Show(Format("Cannot read %s: %s; it was not added", path.c_str(), std::strerror(errno)));
    return false;
  }
  const std::string reason = ProbeRefusalReason(rc);
  if (!reason.empty()) {
    Show(Format("%s was not added: ", path.c_str()) + reason);
    return false;
  }
  if (!(facts.duration > 0) || facts.width <= 0 || facts.height <= 0) {
    Show(Format("Cannot read %s: it has no duration or picture size and was not added",
                path.c_str()));
    return false;
  }
  Source source;
  source.path = path;
  source.probe = facts;
  project_.sources.Append(std::move(source));
  ShowSpaceUsed();
  return true;
}

bool JobControl::RestoreSource(Source source) {
  const ProbeInfo& probe = source.probe;
  if (sources().full() || !(probe.duration > 0) || probe.width <= 0 || probe.height <= 0) {
    return false;
  }
  if (!(probe.film_speed > 1 && probe.film_speed < 1.1)) source.probe.film_speed = 1;
  source.restored = true;
  project_.sources.Append(std::move(source));
  ShowSpaceUsed();
  return true;
}

bool JobControl::ListedFilesPresent() {
  for (const Source& source : sources().all()) {
    if (!source.restored) continue;
    const std::string& path = source.path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      Show(Format("%s is no longer there; put it back or remove it from the list", path.c_str()));
      return false;
    }
  }
  return true;
}

void JobControl::AddChosenFiles() { AddFiles(ui_.list->AskFilesToAdd()); }

bool JobControl::AddFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> refused;
  for (const std::string& path : paths) {
    if (sources().full()) {
      refused.push_back(path);
      continue;
    }
    // The encoder library itself failing fails every file alike: one message is enough.
    if (!AddFile(path) && !probe_error_.empty()) return false;
  }
  if (!refused.empty()) {
    std::string text =
        Format("The list holds at most %d files; these were not added:", kMaxSources);
    for (const std::string& path : refused) text += "\n" + path;
    Show(text);
  }
  return true;
}

void JobControl::RemoveSelected() {
  if (sources().empty()) return;
  const int s = ui_.list->SelectedRow();
  if (s < 0 || s >= sources().size()) return;
  project_.sources.Remove(s);
  ShowSpaceUsed();
  if (s < sources().size()) {
    ui_.list->SelectRow(s);
    ui_.list->FocusList();
  }
}

void JobControl::SwapRows(int from, int to) {
  project_.sources.Swap(from, to);
  ui_.list->SelectRow(to);
  ui_.list->DeselectRow(from);
  ui_.list->FocusList();
}

void JobControl::MoveSelectedUp() {
  if (sources().size() < 2) return;
  const int s = ui_.list->SelectedRow();
  if (s < 0 || s >= sources().size()) {
    ui_.prompts->ShowMessage("No item was selected!", "Warning", MessageIcon::kNone);
    return;
  }
  if (s == 0) {
    ui_.list->FocusList();
    return;
  }
  SwapRows(s, s - 1);
}

void JobControl::MoveSelectedDown() {
  if (sources().size() < 2) return;
  const int s = ui_.list->SelectedRow();
  if (s < 0 || s >= sources().size()) {
    ui_.prompts->ShowMessage("No item was selected!", "Warning", MessageIcon::kNone);
    return;
  }
  if (s == sources().size() - 1) {
    ui_.list->FocusList();
    return;
  }
  SwapRows(s, s + 1);
}

void JobControl::BrowseForTemporaryFolder() {
  std::optional<std::string> picked =
      ui_.window->BrowseForFolder("Select a temporary folder", ui_.window->TemporaryFolderText());
  if (!picked) return;
  const std::string folder = WithTrailingSlash(*picked);
  ui_.window->SetTemporaryFolderText(folder);
  settings_.temporary_folder = folder;
}

}  // namespace vobrisk::jobs
