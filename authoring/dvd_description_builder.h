// SPDX-License-Identifier: GPL-3.0-or-later
// The object through which a job describes the DVD it wants and then runs the
// authoring engine. The engine ends its process on any fatal error, so Run
// starts it as a program of its own (vobrisk-engine, posix_spawn) and hands it
// the description in the form authoring/engine_description.h documents: the
// caller's process always survives, gets the child's status and its last error
// line, and can stop the child. Use one builder from one thread (Stop excepted).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vobrisk::authoring {
struct menu_set;
struct pgc_table;
struct pgc;
struct vob_set;
}  // namespace vobrisk::authoring

class CDvdDescriptionBuilder {
 public:
  // Run's result when the authoring child was ended by a stop.
  static constexpr int kStopped = -2;
  static constexpr int kMaxTitleSets = 20;

  // May carry its own context (a lambda); a plain function converts.
  using ProgressHook = std::function<int(int kind, double value)>;

  CDvdDescriptionBuilder();  // Construct
  virtual ~CDvdDescriptionBuilder();

  CDvdDescriptionBuilder(const CDvdDescriptionBuilder&) = delete;
  CDvdDescriptionBuilder& operator=(const CDvdDescriptionBuilder&) = delete;

  // The folder that receives VIDEO_TS and AUDIO_TS. nullptr: -1, folder unchanged.
  // A folder longer than 255 characters is refused with -1 (never cut short).
  int SetOutputFolder(const char* folder);
  int AddTitleSet();
  // Command type 0 jump to title `argument` (0 means 1), 1 call the video-manager
  // PGC, 2 call the title-set root menu, 3 and any other: no operation.
  int AddTitleProgramChain(int type, int argument);
  // A title program chain that ends with the given post-commands (8 bytes each,
  // 1 to 128 of them), in order, and starts with the `pre_count` (0 to 128)
  // commands of `pre`.
  int AddTitleProgramChainWithCommands(const unsigned char (*commands)[8], int count,
                                       const unsigned char (*pre)[8] = nullptr, int pre_count = 0);
  // Adds the source to the last title program chain of the last title set.
  // position: 3 only file, 1 first, 2 last, 0 others; interval and duration in seconds.
  int AddSource(const char* file, int position, int interval, int duration);

  // Title-set menus (one language unit, "en", made by MenuLanguage). A menu page is
  // a still stream `file` (a navigation pack per VOBU) shown until a button is
  // chosen; `buttons` (1 to 36, coordinates in picture pixels, links 1-based) are
  // written into its navigation packs; `pre` commands run when the page is entered;
  // `root` makes it the title set's root menu (at most one page). A command-only
  // menu program chain has no picture: it runs `pre` and moves on. `palette`: 16
  // colours 0x00YYCrCb. `go_up`: the menu program chain the remote's Return key
  // leads to (0 none). `loop`: the page plays its stream again and again (a
  // moving or musical page) instead of holding its last picture; the selected
  // button stays. Menu program chains are numbered in the order added, from 1.
  struct MenuButton {
    int x0, y0, x1, y1;
    int up, down, left, right;
    unsigned char command[8];
  };
  int AddMenuPage(const char* file, const MenuButton* buttons, int count, bool root,
                  const unsigned char (*pre)[8], int pre_count, const int palette[16],
                  unsigned select_colours, unsigned action_colours, int go_up = 0,
                  bool loop = false);
  int AddMenuCommandChain(const unsigned char (*pre)[8], int pre_count);
  // The video manager's title menu (the remote's Title key): a program chain
  // without a picture that runs `pre` (1 to 128 commands, e.g. a jump to a title
  // set's root menu), in a menu language unit "en" of its own. At most one; -1
  // for a second call or bad arguments. The first play then starts in it.
  int AddManagerTitleMenu(const unsigned char (*pre)[8], int pre_count);
  int MenuLanguage();
  // The language of audio stream `stream` (0-7) or subpicture stream `stream`
  // (0-31) of the last title set's titles: two letters, stored lower-case.
  // Must follow AddTitleProgramChain. -1 (nothing stored) for a stream out of
  // range, a language that is not two letters, or no title table yet.
  int SetAudioLanguage(int stream, const char* language);
  int SetSubpictureLanguage(int stream, const char* language);
  // The 16 subpicture colours (0x00YYCrCb) of every title program chain added
  // so far, in every title set; -1 before AddTitleProgramChain.
  int SetSubpicturePalette(const uint32_t colours[16]);
  // Subpicture stream `stream` (0-31) shown from the start: a pre-command of
  // each title program chain of the last title set selects it with display on.
  // -1 before AddTitleProgramChain or for a stream out of range.
  int ShowSubpicture(int stream);

  // Authors the description in the engine program. Returns 0 on success, the
  // child's exit status (1) on an authoring error (LastError() then holds its
  // "ERR:" line), 1 when the engine is missing, cannot start or ends by a signal
  // (LastError() says which), kStopped when the hook answered -1 or Stop() was
  // called.
  int Run();

  // The engine program Run starts. Default (nullptr or ""): vobrisk-engine
  // beside the running program, else in the installed program folder.
  void SetEngineProgram(const char* path);
  // The description as Run hands it to the engine.
  std::string DescriptionText() const;

  // Receives the child's progress reports (QUILLONAVS_AUTHOR_PERCENT while reading
  // the sources, QUILLONAVS_NAVFIX_PERCENT while fixing navigation packs), each only
  // when its value changed. Returning -1 stops the authoring.
  void SetProgressHook(ProgressHook hook);
  // Ends a running authoring child; Run then returns kStopped. Safe to call from the
  // progress hook, another thread or a signal handler.
  void Stop();
  const std::string& LastError() const;

  // The builder's records, for inspection before Run.
  const char* OutputFolder() const { return output_folder_; }
  int TitleSetCount() const { return title_set_count_; }
  const vobrisk::authoring::pgc_table* TitleTable(int title_set) const;
  const vobrisk::authoring::menu_set* TitleSetMenus(int title_set) const;
  const vobrisk::authoring::menu_set* ManagerMenus() const { return vmg_menus_; }

  // The 8 command bytes of a title program chain's post-command.
  static void MakeTitleCommand(int type, int argument, unsigned char out[8]);

  // The cell ranges of one source in seconds, {start, end}; end -1 means to the
  // end of the source. Every range starts a chapter.
  struct Range {
    double start;
    double end;
  };
  static std::vector<Range> ChapterRanges(int position, int interval, int duration);

 private:
  struct TitleSetSlot {
    vobrisk::authoring::menu_set* menus = nullptr;
    vobrisk::authoring::pgc_table* titles = nullptr;
    vobrisk::authoring::pgc_table* menu_table = nullptr;
  };

  bool FindEngine(std::string* path);
  int Spawn(const std::string& engine);
  int Relay(pid_t child, int report_fd, int log_fd);
  void ReleaseRecords();
  static bool MenuTableInSet(const TitleSetSlot& slot);
  vobrisk::authoring::vob_set* TitleSpace();

  int title_set_count_ = 0;
  TitleSetSlot slots_[kMaxTitleSets];
  vobrisk::authoring::menu_set* vmg_menus_ = nullptr;
  vobrisk::authoring::pgc* first_play_ = nullptr;
  char output_folder_[256] = {};

  std::string engine_program_;
  bool ran_ = false;
  ProgressHook hook_ = nullptr;
  std::string last_error_;
  std::atomic<pid_t> child_{0};
  std::atomic<bool> stop_requested_{false};
};
