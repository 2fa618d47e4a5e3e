// SPDX-License-Identifier: GPL-3.0-or-later
// The three jobs ("Divx to DVD", "Divx to HD", "HD to DVD"), the burn step, the
// source list commands, the progress callbacks and the stop request. A job runs on
// the thread that calls it (the window gives it a thread of its own, the console
// runs it on its main thread); the list commands run on the thread that owns the
// project and never while a job runs. Windows, encoder, engine and burner are
// reached through job_ui.h and job_services.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jobs/folder_lock.h"
#include "jobs/job_services.h"
#include "jobs/job_state.h"
#include "jobs/job_ui.h"
#include "jobs/pausing_prompts.h"
#include "jobs/project.h"
#include "jobs/settings.h"

namespace vobrisk::jobs {

// How a job ended. The window ignores it; vobrisk-cli turns it into its exit status.
enum class JobResult {
  kSucceeded,
  kFailed,     // a check or a worker failed; the user was told
  kStopped,    // the user stopped the work
  kNotStarted  // a dialog or question was cancelled before any work
};

// The time left is shown once this much (per mille) is done.
inline constexpr int kTimeLeftPerMille = 20;

// Interval of the chapters cut into every source, seconds.
inline constexpr int kChapterInterval = 300;
// Longest movie folder and intermediate file path the authoring engine takes.
inline constexpr size_t kMaxEnginePath = 255;
// The new movie is built in a hidden folder ".vobrisk-PID/" inside the movie folder
// (PID at most 7 digits), so the movie folder itself must leave room for it.
inline constexpr size_t kStagingNameRoom = 17;
inline constexpr size_t kMaxMovieFolderPath = kMaxEnginePath - kStagingNameRoom;

struct MenuDiscRequest;
struct DiscTracks;

class JobControl {
 public:
  // The project is the process's record (its settings loaded and saved by the
  // caller) and must outlive this; while this lives, ui.list shows its sources.
  JobControl(Project& project, const JobUi& ui, const JobServices& services);
  ~JobControl();
  JobControl(const JobControl&) = delete;
  JobControl& operator=(const JobControl&) = delete;

  // The three jobs: convert the list and burn it ("Divx to DVD"), convert it into
  // a movie folder ("Divx to HD"), burn a movie folder already made ("HD to DVD").
  JobResult ConvertAndBurn();
  JobResult ConvertToFolder();
  JobResult BurnExistingMovie();
  // 0 when the disc was written, -1 otherwise (also when a stop was requested).
  int BurnMovie();

  // The list's commands (its four buttons and its context menu): the selected row
  // is the view's.
  void AddChosenFiles();
  void RemoveSelected();
  void MoveSelectedUp();
  void MoveSelectedDown();
  void ShowSpaceUsed();
  // Seconds the listed files play on the disc, at the TV system and film speed
  // set now (film sped up for PAL is shorter); what the meter and the fit use.
  double DiscTotal() const;
  // Adds one path as AddChosenFiles does; false (with a message) when it was refused.
  bool AddFile(const std::string& path);
  // Adds paths in order as AddChosenFiles adds the chosen ones (files dropped on the window).
  // False when the encoder library itself failed: the paths after it were not tried.
  bool AddFiles(const std::vector<std::string>& paths);
  // Lists a file again with the numbers its probe gave in an earlier run (no probe:
  // the file may have gone missing since; a job checks it first). False when the
  // list is full or the numbers are unusable.
  bool RestoreSource(Source source);

  // The ".." beside the temporary folder: browse for it ("Select a temporary folder").
  void BrowseForTemporaryFolder();

  // Cancel button, Escape and close box of the progress dialog. Any thread: a job
  // may run on a thread of its own while the window's thread asks it to stop.
  void RequestCancel();
  // The process is asked to end (SIGTERM, SIGHUP): the running job stops at its next
  // progress report without asking and cleans up as after a confirmed stop; a job
  // started afterwards stops at once.
  void ForceStop();

  // A stage's progress (ProgressKind; -1: the user confirmed a stop) and the
  // burning library's events, as the job's sinks hand them on.
  int ProgressReport(int kind, double value);
  int BurnProgressReport(int event, long long total, long long done);

  // Path routines of the jobs.
  std::string MakeIntermediateName(const std::string& source) const;
  // The intermediate files of the listed entries, index for index: distinct
  // even when two sources share a file name (a numeric suffix tells them apart),
  // and never one of the listed sources.
  std::vector<std::string> IntermediateNames();
  // The listed sources' paths, in list order.
  std::vector<std::string> Sources();
  int ConfirmEmptyMovieFolder(const std::string& base, const std::string& label);
  void DeleteIntermediateFiles(int n);
  // Paddings of list entry `index` for the encoder; -1 when the source has no size.
  int ComputePadding(int index, int* horizontal, int* vertical) const;

  JobSettings& settings() { return settings_; }
  JobState& state() { return state_; }
  Project& project() { return project_; }
  const SourceList& sources() const { return project_.sources; }
  // Shared with the folder dialogs: the text they show, and the movie folder to burn.
  std::string& folder_dialog_text() { return folder_dialog_text_; }
  std::string& burn_source_folder() { return burn_source_folder_; }

 private:
  // Makes the working folder, takes the label and clears old DVD files after asking;
  // kSucceeded to go on.
  JobResult PrepareWorkingFolder(const std::string& working_folder);
  // Offers to remove what a job that died left in the working folder.
  void OfferToRemoveLeftovers(const std::string& working_folder);
  // Every limit the list decides (paths, chapters, title length, disc size, free
  // space), before any work; false after telling the user.
  bool CheckJobLimits(const std::string& working_folder);
  // Its parts: the movie folder's and the intermediates' paths, what the disc and
  // its titles hold, the room on the disks.
  bool CheckPathLengths(const std::string& working_folder);
  bool CheckTitleLimits();
  bool CheckFreeSpace(const std::string& working_folder);
  // Creates every intermediate file exclusively; false (nothing left) after telling why.
  bool ReserveIntermediates();
  // After an encoding: true when the file is good, or shorter than its probe and the
  // user agreed to keep it.
  bool AcceptEncodedLength(int index, const std::string& source, std::string* why);
  // Every listed file restored from an earlier run is still there; otherwise names
  // the first missing one. (Files added in this run were probed; the encoder names
  // one that went away since.)
  bool ListedFilesPresent();
  JobResult ConvertAndAuthor(std::uint32_t t0, const std::string& working_folder);
  // The menu disc of the listed files (DVD menu setting on).
  MenuDiscRequest MenuRequest(const std::string& working_folder, const DiscTracks& tracks);
  void ShowMissionAccomplished(std::uint32_t t0);
  // The progress dialog's second line while encoding.
  std::string EncodingDetail(int per_mille, std::uint32_t elapsed_ms) const;
  JobResult BurnOutcome(int burn_result) const;
  // The progress dialog's second line while burning: copy, speed, time left, buffer.
  std::string BurnDetail(long long total, long long done);
  JobResult EndWork(JobResult result);
  void CleanUpMovie(const std::string& movie_folder);
  // Moves the finished movie from its hidden build folder into the movie folder,
  // replacing the old DVD files there (the user agreed); false with *why.
  bool InstallMovie(const std::string& movie_folder, std::string* why);
  void Show(const std::string& text);
  void SwapRows(int from, int to);

  Project& project_;
  JobSettings& settings_;  // project_.settings
  JobUi ui_;
  std::unique_ptr<PausingPrompts> pausing_prompts_;  // ui_.prompts while this lives
  JobServices services_;
  JobState state_;
  // Seconds of the listed file `index` on the disc: shorter for film sped up
  // for PAL (the "Film speed on PAL discs" setting).
  double DiscSeconds(int index) const;
  std::string folder_dialog_text_;
  std::string last_output_folder_;  // "Divx to HD"'s last output folder, this session
  std::string burn_source_folder_;
  std::vector<std::string> intermediates_;   // of the running job
  std::vector<bool> reserved_;               // index for index: created by this job
  std::unique_ptr<FolderLock> folder_lock_;  // the working folder, while a job runs
  // What of the movie folder was there before the job; only the rest is removed.
  struct MovieFolderState {
    bool movie = false;
    bool video_ts = false;
    bool audio_ts = false;
  } movie_existed_;
  // Marks the thread a job runs on while it runs.
  class RunningJob {
   public:
    explicit RunningJob(JobControl& control);
    ~RunningJob();
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

   private:
    JobControl& control_;
  };
  std::atomic<std::thread::id> job_thread_{};       // none while no job runs
  std::atomic<bool> burner_cancel_pending_{false};  // for the burning thread's next report
  std::string probe_error_;                         // the encoder call's error of the last probe
};

// "%02d:%02d:%02d" of whole seconds.
std::string FormatHms(int seconds);
// Duration column text of a duration in seconds (truncated toward zero).
std::string DurationText(double seconds);
// Position column text: ten blanks and the 1-based number.
std::string RowNumberText(int row);

// Makes the folder level by level from the top; 0 when it exists afterwards.
int CreateFolderPath(const std::string& path);
// base + '/' (when missing) + label + '/'.
std::string MakeMovieFolder(const std::string& base, const std::string& label);
// Where a job of this process builds the movie of `movie_folder` (ends with '/').
std::string StagingFolder(const std::string& movie_folder);
// temporary folder + '/' (when missing) + the source's file name with its
// extension replaced by "vob" (appended when it has none).
std::string MakeIntermediateName(const std::string& temporary_folder, const std::string& source);
// The DVD files of a VIDEO_TS folder, names matched without regard to case.
// check_only: 1 when one exists, else 0. Otherwise deletes them all and returns 0.
int SweepDvdFiles(const std::string& folder, bool check_only);

}  // namespace vobrisk::jobs
