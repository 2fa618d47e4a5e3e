// SPDX-License-Identifier: GPL-3.0-or-later
// The real workers behind the job interfaces.
#include "authoring/dvd_description_builder.h"
#include "jobs/encode_file.h"
#include "jobs/job_services.h"

namespace vobrisk::jobs {
namespace {

class LibraryEncoderCall : public EncoderCall {
 public:
  StageResult Encode(const EncodeRequest& request, ProgressSink& progress,
                     const CancelToken& cancel) override {
    return EncodeFile(request, progress, cancel);
  }
  ProbeInfo Probe(const std::string& source, bool film_speed) override {
    return ProbeFile(source, film_speed);
  }
  int ListTracks(const std::string& source, std::string* listing, std::string* error) override {
    return jobs::ListTracks(source, listing, error);
  }
};

class EngineBuilder : public MovieBuilder {
 public:
  int SetOutputFolder(const std::string& folder) override {
    return builder_.SetOutputFolder(folder.c_str());
  }
  int AddTitleSet() override { return builder_.AddTitleSet(); }
  int AddTitleProgramChain(int type, int argument) override {
    return builder_.AddTitleProgramChain(type, argument);
  }
  int AddSource(const std::string& file, int position, int interval, int duration) override {
    return builder_.AddSource(file.c_str(), position, interval, duration);
  }
  int MenuLanguage() override { return builder_.MenuLanguage(); }
  int SetAudioLanguage(int stream, const std::string& language) override {
    return builder_.SetAudioLanguage(stream, language.c_str());
  }
  int SetSubpictureLanguage(int stream, const std::string& language) override {
    return builder_.SetSubpictureLanguage(stream, language.c_str());
  }
  int SetSubpicturePalette(const std::vector<uint32_t>& colours) override {
    return colours.size() == 16 ? builder_.SetSubpicturePalette(colours.data()) : -1;
  }
  int ShowSubpicture(int stream) override { return builder_.ShowSubpicture(stream); }
  int AddTitleProgramChainWithCommands(const Commands& post, const Commands& pre) override {
    using Raw = const unsigned char(*)[8];
    return builder_.AddTitleProgramChainWithCommands(
        reinterpret_cast<Raw>(post.data()), static_cast<int>(post.size()),
        reinterpret_cast<Raw>(pre.data()), static_cast<int>(pre.size()));
  }
  int AddMenuPage(const std::string& file,
                  const std::vector<CDvdDescriptionBuilder::MenuButton>& buttons, bool root,
                  const Commands& pre, const int palette[16], unsigned select_colours,
                  unsigned action_colours, int go_up, bool loop) override {
    using Raw = const unsigned char(*)[8];
    return builder_.AddMenuPage(file.c_str(), buttons.data(), static_cast<int>(buttons.size()),
                                root, reinterpret_cast<Raw>(pre.data()),
                                static_cast<int>(pre.size()), palette, select_colours,
                                action_colours, go_up, loop);
  }
  int AddMenuCommandChain(const Commands& pre) override {
    using Raw = const unsigned char(*)[8];
    return builder_.AddMenuCommandChain(reinterpret_cast<Raw>(pre.data()),
                                        static_cast<int>(pre.size()));
  }
  int AddManagerTitleMenu(const Commands& pre) override {
    using Raw = const unsigned char(*)[8];
    return builder_.AddManagerTitleMenu(reinterpret_cast<Raw>(pre.data()),
                                        static_cast<int>(pre.size()));
  }
  StageResult Run(ProgressSink& progress, const CancelToken& cancel) override {
    builder_.SetProgressHook([&](int kind, double value) {
      progress.Progress(kind, value);
      return cancel.Cancelled() ? -1 : 0;
    });
    const int rc = builder_.Run();
    builder_.SetProgressHook(nullptr);
    if (rc == 0) return {};
    if (rc == CDvdDescriptionBuilder::kStopped) return StageResult::Stopped();
    return StageResult::Failed(builder_.LastError(), rc);
  }
  std::string LastError() override { return builder_.LastError(); }

 private:
  CDvdDescriptionBuilder builder_;
};

class StillWriter : public MenuPageWriter {
 public:
  int Write(const menu::PageContent& content, const menu::PageLayout& layout,
            const menu::PageLook& look, const std::string& file, std::string* error) override {
    std::vector<unsigned char> rgb;
    return menu::RenderPage(content, layout, &rgb, error, nullptr, look) &&
                   menu::WritePageStream(content, layout, rgb, file, error, look)
               ? 0
               : -1;
  }
};

}  // namespace

MenuPageWriter& StillPageWriter() {
  static StillWriter writer;
  return writer;
}

EncoderCall& LibraryEncoder() {
  static LibraryEncoderCall encoder;
  return encoder;
}

std::unique_ptr<MovieBuilder> MakeEngineBuilder() { return std::make_unique<EngineBuilder>(); }

}  // namespace vobrisk::jobs
