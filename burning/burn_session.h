// SPDX-License-Identifier: GPL-3.0-or-later
// One burn of a DVD movie folder: the disc tree, the recorder, the wait for a
// suitable disc, preparing the recorder, the write, closing and ejecting.
#pragma once

#include <cstdio>
#include <string>

#include "burning/burn_library.h"
#include "burning/disc_size.h"

namespace vobrisk::burning {

// How the burn reaches the user. The session shows messages, asks the disc
// questions and sets the status text; the bar and the pump are there for the burn
// event callback the caller gives (it shares the same progress display).
class BurnPrompts {
 public:
  virtual ~BurnPrompts() = default;
  // A message box with an OK button, captioned with the application's name.
  virtual void ShowMessage(const std::string& text) = 0;
  // A disc question with OK and Cancel: true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetBarPosition(int position) = 0;
  virtual void PumpAllMessages() = 0;
  // The copy being written, 1 to `copies`; called before each copy.
  virtual void SetCopy(int copy, int copies) {
    (void)copy;
    (void)copies;
  }
};

// The live recorder of a running burn, published for the cancel request. It names
// a recorder only between its creation and its destruction by the session.
struct BurnerReference {
  BurnLibrary* library = nullptr;
  Recorder* recorder = nullptr;
};

// The cancel request's part: the library's own cancel on the live recorder, if any.
void CancelPublishedBurner(const BurnerReference& burner);

// "DVD-RW", "DVD+RW DL" ... for a disc type of GetInsertedDiscType; "disc" when unknown.
std::string DiscTypeName(int disc_type);

// DVD speed 1x in kB/s (1000 bytes).
inline constexpr int kDvdSpeedOneX = 1385;

struct BurnRequest {
  // The folder holding the DVD files, ending with "/"; "VIDEO_TS/" is appended when
  // the DVD files are not directly in it.
  std::string folder;
  std::string recorder_address;  // RecorderRecord::address, or ImageFileAddress(...)
  bool test_write = false;       // a simulation: the drive goes through the write, the laser off
  // The disc the movie is made for: a larger movie is refused; one beyond the
  // first layer of a dual-layer disc gets its layer break at a cell start.
  DiscSize disc = Dvd9Disc();
  bool verify = false;        // read the disc back and compare it with the folder
  int write_speed = 0;        // kB/s (1000 bytes); 0 the fastest
  bool eject = true;          // eject after the last copy (earlier copies always come out)
  int copies = 1;             // 1 or more; each further copy asks for the next blank disc
  std::FILE* log = stderr;    // where the layer break is told
  std::string label_setting;  // the DVD label setting; empty = label from the folder
  BurnEventCallback progress = nullptr;  // given to the recorder
  void* progress_context = nullptr;      // handed to every progress call
  long long* burn_percent = nullptr;     // the remembered burn percent, 0 before writing
  BurnerReference* burner = nullptr;     // where the live recorder is published
};

// Returns 0 when every copy was written (and verified, and ejected when asked),
// otherwise the library's last status (31 when no call set one). Every failure
// is shown through `prompts`.
long BurnDvdFolder(BurnLibrary& library, BurnPrompts& prompts, BurnRequest& request);

}  // namespace vobrisk::burning
