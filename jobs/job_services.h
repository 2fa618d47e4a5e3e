// SPDX-License-Identifier: GPL-3.0-or-later
// The workers a job drives: the encoder library, the authoring engine and the
// burner, each behind a small interface so the jobs run against fakes in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/dvd_description_builder.h"
#include "encoder/menu/menu_still.h"
#include "jobs/encode_file.h"
#include "jobs/job_state.h"
#include "jobs/settings.h"

namespace vobrisk::jobs {

// The encoder library's stages (see EncodeFile and ProbeFile).
class EncoderCall {
 public:
  virtual ~EncoderCall() = default;
  virtual StageResult Encode(const EncodeRequest& request, ProgressSink& progress,
                             const CancelToken& cancel) = 0;
  // film_speed: also report film's PAL speed-up.
  virtual ProbeInfo Probe(const std::string& source, bool film_speed) = 0;
  // The source's track listing (see ListTracks). -1 when it is not known;
  // the job then leaves each file its best audio track.
  virtual int ListTracks(const std::string& source, std::string* listing, std::string* error) {
    (void)source;
    (void)listing;
    (void)error;
    return -1;
  }
};

// A DVD description and one authoring run (CDvdDescriptionBuilder).
class MovieBuilder {
 public:
  virtual ~MovieBuilder() = default;
  virtual int SetOutputFolder(const std::string& folder) = 0;
  virtual int AddTitleSet() = 0;
  virtual int AddTitleProgramChain(int type, int argument) = 0;
  virtual int AddSource(const std::string& file, int position, int interval, int duration) = 0;
  virtual int MenuLanguage() = 0;
  // The language (two lower-case letters) of DVD audio stream `stream` (0-7)
  // or subpicture stream `stream` (0-31) of the last title set; 0, or -1
  // when the stream number or the language is not valid.
  virtual int SetAudioLanguage(int stream, const std::string& language) = 0;
  virtual int SetSubpictureLanguage(int stream, const std::string& language) = 0;
  // The title's 16 subpicture colours (0x00YYCrCb each).
  virtual int SetSubpicturePalette(const std::vector<uint32_t>& colours) = 0;
  // Subpicture stream `stream` (0-31) is shown from the start of the title.
  virtual int ShowSubpicture(int stream) = 0;
  // Authors the description: kAuthorPercent and kNavFixPercent reports go to
  // `progress` (on the calling thread); a cancelled token ends the engine
  // (kStopped). A failure carries the engine's "ERR:" line.
  virtual StageResult Run(ProgressSink& progress, const CancelToken& cancel) = 0;
  virtual std::string LastError() = 0;  // the engine's "ERR:" line after a failed call

  // A disc with a menu (menu_disc.h); see CDvdDescriptionBuilder. -1 where absent.
  using Commands = std::vector<std::array<uint8_t, 8>>;
  virtual int AddTitleProgramChainWithCommands(const Commands& post, const Commands& pre) {
    (void)post, (void)pre;
    return -1;
  }
  virtual int AddMenuPage(const std::string& file,
                          const std::vector<CDvdDescriptionBuilder::MenuButton>& buttons, bool root,
                          const Commands& pre, const int palette[16], unsigned select_colours,
                          unsigned action_colours, int go_up, bool loop) {
    (void)file, (void)buttons, (void)root, (void)pre, (void)palette, (void)select_colours,
        (void)action_colours, (void)go_up, (void)loop;
    return -1;
  }
  virtual int AddMenuCommandChain(const Commands& pre) {
    (void)pre;
    return -1;
  }
  virtual int AddManagerTitleMenu(const Commands& pre) {
    (void)pre;
    return -1;
  }
  // A command chain that is the last title set's menu entry `entry` (entry-mask
  // bits, see CDvdDescriptionBuilder::AddMenuCommandChain).
  static constexpr int kRootEntry = 1 << 3;
  static constexpr int kSubtitleEntry = 1 << 4;
  static constexpr int kAudioEntry = 1 << 5;
  static constexpr int kChapterEntry = 1 << 7;
  virtual int AddMenuEntryChain(const Commands& pre, int entry) {
    (void)pre, (void)entry;
    return -1;
  }
  virtual int AddManagerCommandChain(const Commands& pre) {
    (void)pre;
    return -1;
  }
  // A source with its chapters' starts (CDvdDescriptionBuilder::AddSourceWithChapters).
  virtual int AddSourceWithChapters(const std::string& file, const std::vector<double>& starts) {
    (void)file, (void)starts;
    return -1;
  }
  // The chain the disc starts with (CDvdDescriptionBuilder::SetFirstPlay).
  virtual int SetFirstPlay(const Commands& pre) {
    (void)pre;
    return -1;
  }
};

using MovieBuilderFactory = std::function<std::unique_ptr<MovieBuilder>()>;

// Draws one DVD menu page and writes its stream (menu_still.h's RenderPage and
// WritePageStream) in `look`. Write returns 0, or -1 with *error saying why; a
// partly written file is removed.
class MenuPageWriter {
 public:
  virtual ~MenuPageWriter() = default;
  virtual int Write(const menu::PageContent& content, const menu::PageLayout& layout,
                    const menu::PageLook& look, const std::string& file, std::string* error) = 0;
};

// What a running burn tells besides its bytes.
struct BurnLive {
  int copy = 1, copies = 1;  // the copy being written
  int buffer_fill = -1;      // the drive's buffer, percent; -1 unknown
};

// The burning library around one burn, and the recorders discovery found.
class DiscBurner {
 public:
  virtual ~DiscBurner() = default;
  // The options the next BurnFolder calls burn with (disc size, verify, speed,
  // simulation, eject, copies).
  virtual void SetOptions(const BurnOptions& options) { (void)options; }
  // While BurnFolder runs (from its progress callback): the copy and the buffer.
  virtual BurnLive Live() { return {}; }
  // The write speeds (kB/s, fastest first) recorder `recorder_index` offers for
  // the disc it holds; empty when it tells none. Opens the recorder for a moment.
  virtual std::vector<int> WriteSpeeds(int recorder_index) {
    (void)recorder_index;
    return {};
  }
  virtual int UsableRecorderCount() = 0;
  // Starts the library, burns `folder` to usable recorder `recorder_index`,
  // shuts the library down. `label` is the DVD label setting (empty: the folder's
  // name); *burn_percent is the remembered burn percent. The burn's kBurnTotal,
  // kBurnWritten, kBurnVerified and kBurnEvent reports go to `progress` on the
  // calling thread; a cancelled token cancels the recorder. The session shows
  // its own messages, so a failure's message is empty.
  virtual StageResult BurnFolder(const std::string& folder, int recorder_index,
                                 const std::string& label, long long* burn_percent,
                                 ProgressSink& progress, const CancelToken& cancel) = 0;
  // The Cancel button during a burn: cancels the live recorder object, if any.
  virtual void CancelLiveRecorder() = 0;
  // Called when a job starts, before any work: false (the user was told) when
  // the disc cannot go where recorder `recorder_index` writes it, e.g. an image
  // file inside `folder`, one of `inputs`, or an existing file the user does not
  // want replaced.
  virtual bool CheckTarget(const std::string& /*folder*/,
                           const std::vector<std::string>& /*inputs*/, int /*recorder_index*/) {
    return true;
  }
  // The disc image file recorder `recorder_index` writes, when it writes one and
  // its name is known before the job; empty otherwise.
  virtual std::string ImagePath(int /*recorder_index*/) { return ""; }
};

struct JobServices {
  EncoderCall* encoder = nullptr;
  MovieBuilderFactory make_builder;
  DiscBurner* burner = nullptr;          // may stay null where nothing burns (vobrisk-cli hd)
  MenuPageWriter* menu_pages = nullptr;  // null: StillPageWriter()
};

// The real workers: libquillonavs.so through EncodeFile, CDvdDescriptionBuilder.
EncoderCall& LibraryEncoder();
std::unique_ptr<MovieBuilder> MakeEngineBuilder();
// FFmpeg's drawing and the DVD still encoder; stateless, shared by all threads.
MenuPageWriter& StillPageWriter();

}  // namespace vobrisk::jobs
