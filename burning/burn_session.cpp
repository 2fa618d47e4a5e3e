#include "burning/burn_session.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "burning/disc_tree.h"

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
    int result = BuildDiscTree(library_, folder, *tree_, message);
    if (result == kTreeFileMissing) {
      // Given the folder above VIDEO_TS: try the DVD files one level down.
      folder += "VIDEO_TS/";
      result = BuildDiscTree(library_, folder, *tree_, message);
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

    if (library_.CreateRecorder(request_.recorder_address, request_.progress, nullptr, &recorder_,
                                Fresh()) != 0) {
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

    DiscInformation disc;
    for (;;) {
      const char* prompt = nullptr;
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
    if (library_.SetSpeeds(recorder_, 0xFFFF, 0xFFFF, Fresh()) != 0) {
      ShowFailure(
          "Setting maximum supported DVD speed failed, exception %ld, status %ld, text '%s'\n");
    }
    if (disc.not_empty != 0 && disc.erasable == 1) {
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
      if (!(report_.exception == kExceptionCancelled && report_.status == kStatusUnset)) {
        ShowFailure("Writting failed, exception %ld, status %ld, text '%s'\n");
      }
      return false;
    }
    if (!request_.test_write && library_.CloseSession(recorder_, Fresh()) != 0) {
      ShowFailure("Closing disc failed, exception %ld, status %ld, text '%s'\n");
    }
    if (library_.Eject(recorder_, Fresh()) != 0) {
      ShowFailure("Ejecting the disc failed, exception %ld, status %ld, text '%s'\n");
      return false;
    }
    report_.status = 0;
    return true;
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

long BurnDvdFolder(BurnLibrary& library, BurnPrompts& prompts, BurnRequest& request) {
  return Session(library, prompts, request).Run();
}

}  // namespace vobrisk::burning
