// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/burn_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "burning/disc_tree.h"
#include "burning/disc_verify.h"
#include "burning/layer_break.h"

namespace vobrisk::burning {
namespace {

constexpr const char* kNoDiscPrompt =
    "No disc in the writer,please insert a blank disc to the writer,and then press 'OK'";
constexpr const char* kNotEmptyPrompt =
    "Disc is not empty or rewritable,please insert an empty disc or a rewitable disc,and then "
    "press 'OK'";
constexpr const char* kNotEmptyDualLayerPrompt =
    "Disc is not empty or rewritable,please insert a 8.5G empty or rewitable disc,and then press "
    "'OK'";
constexpr const char* kNeedDualLayerPrompt =
    "Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press 'OK'";

class Session {
 public:
  Session(BurnLibrary& library, BurnPrompts& prompts, BurnRequest& request)
      : library_(library), prompts_(prompts), request_(request), tree_(new DiscTree) {}

  long Run() {
    const bool ok = Burn();
    CleanUp();
    if (!ok && report_.status == 0) return kStatusUnset;  // a failure never reads as success
    return ok ? 0 : report_.status;
  }

 private:
  // Each call starts with a clean exception and text; the status carries over.
  CallReport& Fresh() {
    report_.exception = kExceptionNone;
    report_.text.clear();
    return report_;
  }

  void ShowFailure(const char* format) {
    std::vector<char> text(report_.text.size() + 256);
    std::snprintf(text.data(), text.size(), format, report_.exception, report_.status,
                  report_.text.c_str());
    prompts_.ShowMessage(text.data());
  }

  bool Burn() {
    std::string& folder = request_.folder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string message;
    int result = BuildDiscTree(library_, folder, *tree_, message, request_.disc);
    if (result == kTreeFileMissing) {
      // Given the folder above VIDEO_TS: try the DVD files one level down.
      folder += "VIDEO_TS/";
      result = BuildDiscTree(library_, folder, *tree_, message, request_.disc);
    }
    if (result != kTreeComplete) {
      prompts_.ShowMessage(message);
      return false;
    }

    VolumeIdentity identity;
    identity.label =
        request_.label_setting.empty() ? VolumeLabelFromFolder(folder) : request_.label_setting;
    if (library_.CreateImage(tree_->directories[0], tree_->directories[1], tree_->directories[2],
                             block_, Fresh(), identity) != 0) {
      ShowFailure("Create UDF system failed, exception %ld, status %ld, text '%s'");
      return false;
    }

    if (block_.image->TotalSectors() > request_.disc.sectors) {
      prompts_.ShowMessage(TooLargeForDiscMessage(block_.image->TotalSectors(), request_.disc));
      return false;
    }
    if (!PlaceLayerBreak()) return false;

    if (library_.CreateRecorder(request_.recorder_address, request_.progress,
                                request_.progress_context, &recorder_, Fresh()) != 0) {
      ShowFailure("Construct DVD burner failed, exception %ld, status %ld, text '%s'");
      return false;
    }
    if (request_.burner != nullptr) {
      request_.burner->library = &library_;
      request_.burner->recorder = recorder_;
    }

    WriteModes modes;
    if (library_.ProbeSupportedWriteModes(recorder_, modes, Fresh()) != 0) {
      ShowFailure("Probe supported write modes failed, exception %ld, status %ld, text '%s'\n");
      return false;
    }
    if (!modes.track_at_once) {
      prompts_.ShowMessage("Track-At-Once is unsupported!!!");
      return false;
    }
    const int copies = std::max(1, request_.copies);
    for (int copy = 1; copy <= copies; ++copy) {
      prompts_.SetCopy(copy, copies);
      if (copy > 1) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Copy %d of %d is written. Insert the next blank disc, and then press 'OK'",
                      copy - 1, copies);
        if (!prompts_.AskOkCancel(text)) return false;
      }
      if (!WriteOneCopy(copy == copies)) return false;
    }
    report_.status = 0;
    return true;
  }

  // A movie beyond the first layer of a dual-layer disc changes layers where a
  // cell starts; the sector is told in the log.
  bool PlaceLayerBreak() {
    const std::uint32_t total = block_.image->TotalSectors();
    if (!request_.disc.DualLayer() || total <= kFirstLayerSectors) return true;
    std::vector<std::uint32_t> starts;
    std::string error;
    long long sector = -1;
    if (CellStartSectors(*block_.image, &starts, &error)) {
      sector = ChooseLayerBreak(starts, total, &error);
    }
    if (sector < 0) {
      prompts_.ShowMessage(error);
      return false;
    }
    if (request_.log != nullptr) {
      std::fprintf(request_.log,
                   "INFO: Layer break at sector %lld, where a cell starts: %lld sectors on the "
                   "first layer, %lld on the second\n",
                   sector, sector, static_cast<long long>(total) - sector);
    }
    return true;
  }

  // The volume name of the disc in the drive, from its ISO 9660 descriptor; empty
  // when it has none the drive can read.
  std::string LoadedVolumeName() {
    std::vector<unsigned char> sector(2048);
    long long got = 0;
    CallReport report;
    if (library_.ReadData(recorder_, 16 * 2048, sector.data(), sector.size(), &got, report) != 0 ||
        got != 2048 || std::memcmp(sector.data() + 1, "CD001", 5) != 0) {
      return "";
    }
    std::string name(reinterpret_cast<const char*>(sector.data() + 40), 32);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
  }

  // Waits for a suitable disc, writes, closes, verifies and ejects one copy.
  bool WriteOneCopy(bool last) {
    DiscInformation disc;
    bool erase = false;
    for (;;) {
      const char* prompt = nullptr;
      erase = false;
      if (library_.TestUnitReady(recorder_, Fresh()) != 0) {
        prompt = kNoDiscPrompt;
      } else {
        TrackInformation track;
        if (library_.GetTrackInformation(recorder_, 255, track, Fresh()) != 0) {
          ShowFailure(
              "DVDVideoTrackAtOnceFromTree: StarBurn_CdvdBurnerGrabber_GetTrackInformation() "
              "failed, exception %ld, status %ld, text '%s'\n");
          return false;
        }
        disc = DiscInformation{};
        if (library_.GetDiscInformation(recorder_, disc, Fresh()) != 0) {
          ShowFailure("Get disc information failed, exception %ld, status %ld, text '%s'\n");
          return false;
        }
        int disc_type = kDiscNone;
        if (library_.GetInsertedDiscType(recorder_, disc_type, Fresh()) != 0) {
          disc_type = kDiscUnknown;
        }
        const bool usable = disc.not_empty == 0 || disc.erasable == 1;
        if (!tree_->dual_layer_needed) {
          if (!usable) prompt = kNotEmptyPrompt;
        } else if (IsDualLayer(disc_type)) {
          if (!usable) prompt = kNotEmptyDualLayerPrompt;
        } else {
          prompt = kNeedDualLayerPrompt;
        }
        if (prompt == nullptr && disc.not_empty != 0) {
          // Erasing loses what the disc holds: the user says so first.
          const std::string volume = LoadedVolumeName();
          const std::string question =
              "The " + DiscTypeName(disc_type) + " in the recorder" +
              (volume.empty() ? std::string() : " (volume \"" + volume + "\")") +
              " holds data. Erase it and write the movie?";
          erase = prompts_.AskOkCancel(question);
          if (!erase)
            prompt = tree_->dual_layer_needed ? kNotEmptyDualLayerPrompt : kNotEmptyPrompt;
        }
      }
      if (prompt == nullptr) break;
      if (!prompts_.AskOkCancel(prompt)) return false;
    }

    BufferUnderrunProtection bup;
    if (library_.GetBufferUnderrunProtection(recorder_, bup, Fresh()) != 0) {
      ShowFailure(
          "Getting buffer underrun protection failed, exception %ld, status %ld, text '%s'\n");
      return false;
    }
    if (bup.supported && library_.SetBufferUnderrunProtection(recorder_, true, Fresh()) != 0) {
      ShowFailure(
          "Setting buffer underrun protection failed, exception %ld, status %ld, text '%s'\n");
      return false;
    }
    const int speed = request_.write_speed > 0 ? request_.write_speed : 0xFFFF;
    if (library_.SetSpeeds(recorder_, 0xFFFF, speed, Fresh()) != 0) {
      ShowFailure(
          "Setting maximum supported DVD speed failed, exception %ld, status %ld, text '%s'\n");
    }
    if (erase) {
      prompts_.SetStatusText("Blanking...");
      if (library_.Blank(recorder_, true, Fresh()) != 0) {
        ShowFailure("Blank disc failed, exception %ld, status %ld, text '%s'\n");
        return false;
      }
      prompts_.SetStatusText("Burning...");
    }
    if (!request_.test_write) library_.SendOpc(recorder_, Fresh());
    if (request_.burn_percent != nullptr) *request_.burn_percent = 0;

    if (library_.TrackAtOnceFromTree(recorder_, block_.image, request_.test_write, Fresh()) != 0) {
      // Cancelled by the user: the job already knows, no message.
      if (!Cancelled()) ShowFailure("Writting failed, exception %ld, status %ld, text '%s'\n");
      return false;
    }
    if (!request_.test_write && library_.CloseSession(recorder_, Fresh()) != 0) {
      ShowFailure("Closing disc failed, exception %ld, status %ld, text '%s'\n");
    }
    if (request_.verify && !request_.test_write && !Verify()) return false;
    if (!last || request_.eject) {
      if (library_.Eject(recorder_, Fresh()) != 0) {
        ShowFailure("Ejecting the disc failed, exception %ld, status %ld, text '%s'\n");
        return false;
      }
    }
    return true;
  }

  bool Cancelled() const {
    return report_.exception == kExceptionCancelled && report_.status == kStatusUnset;
  }

  // Reads the written disc back through both its file systems.
  bool Verify() {
    prompts_.SetStatusText("Verifying...");
    const DiscReader reader = RecorderReader(library_, recorder_, report_);
    const VerifyProgress progress = [this](std::uint64_t done, std::uint64_t total) {
      long long t = static_cast<long long>(total), d = static_cast<long long>(done);
      if (request_.progress != nullptr)
        request_.progress(kBurnEventVerifying, request_.progress_context, &t, &d);
      return true;
    };
    const VerifyResult result = VerifyDisc(reader, ExpectedFilesOf(*tree_), progress);
    if (result.ok) return true;
    if (!Cancelled()) {
      prompts_.ShowMessage("The written disc does not match the movie folder: " + result.problem);
    }
    if (report_.status == 0) report_.status = kStatusUnset;
    return false;
  }

  void CleanUp() {
    library_.CleanUpTree(tree_->files.data(), kTreeFilePlaces);
    if (block_.image != nullptr) library_.DestroyImage(tree_->directories[0], block_);
    if (recorder_ != nullptr) {
      library_.DestroyRecorder(&recorder_);
      recorder_ = nullptr;
      if (request_.burner != nullptr) *request_.burner = BurnerReference{};
    }
  }

  BurnLibrary& library_;
  BurnPrompts& prompts_;
  BurnRequest& request_;
  std::unique_ptr<DiscTree> tree_;
  ImageControlBlock block_;
  Recorder* recorder_ = nullptr;
  CallReport report_;
};

}  // namespace

void CancelPublishedBurner(const BurnerReference& burner) {
  if (burner.library != nullptr && burner.recorder != nullptr) {
    burner.library->Cancel(burner.recorder);
  }
}

std::string DiscTypeName(int disc_type) {
  switch (disc_type) {
    case kDiscCd:
      return "CD";
    case kDiscDvdRom:
      return "DVD-ROM";
    case kDiscDvdR:
      return "DVD-R";
    case kDiscDvdRam:
      return "DVD-RAM";
    case kDiscDvdRw:
      return "DVD-RW";
    case kDiscDvdPlusR:
      return "DVD+R";
    case kDiscDvdPlusRw:
      return "DVD+RW";
    case kDiscBluRay:
      return "BD";
    case kDiscDvdMinusRDualLayer:
      return "DVD-R DL";
    case kDiscDvdPlusRDualLayer:
      return "DVD+R DL";
    default:
      return "disc";
  }
}

long BurnDvdFolder(BurnLibrary& library, BurnPrompts& prompts, BurnRequest& request) {
  return Session(library, prompts, request).Run();
}

}  // namespace vobrisk::burning
