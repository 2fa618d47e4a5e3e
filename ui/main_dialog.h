// SPDX-License-Identifier: GPL-3.0-or-later
// The main window (dialog 102): the job buttons, the source list with its
// buttons and meter, the settings, the Help popup and the preview player.
// Constructing it loads the settings; destroying it deletes the progress dialog
// and then saves them.
#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "burning/recorders.h"
#include "jobs/job_services.h"
#include "jobs/job_ui.h"
#include "jobs/jobs.h"
#include "jobs/project.h"
#include "jobs/settings.h"
#include "ui/movie_player.h"
#include "ui/qt_job_ui.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QResizeEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace vobrisk::burning {
class BurnLibrary;
}
namespace vobrisk::jobs {
class ImageChoiceBurner;
}

namespace vobrisk::ui {

class CImageButton;
class JobThread;
class CMenuPreviewDialog;
class CNiceSliderCtrl;
class CProgressDialog;
class CRecorderBox;
class SourceListWidget;
class TrackListingQueue;

enum PreviewState { Stopped = 0, Playing = 1, Paused = 2 };

// What the Help popup and the about entry open.
struct HelpActions {
  std::function<void(QWidget*)> contents;
  std::function<void(QWidget*, const std::string& version)> about;
  std::function<void()> home_page;
  std::function<void(QWidget*)> tip_of_the_day;
};

// Shows a popup menu at a point and returns the chosen command id, 0 for none.
using PopupMenuDriver = std::function<int(QMenu& menu, const QPoint& global)>;

// Picks the files of "Import divx files"; empty when cancelled.
using OpenFilesPicker = std::function<std::vector<std::string>(QWidget* parent)>;

// The filters of "Import divx files": "Video files" with patterns that match
// the extensions of jobs::VideoFileExtensions without regard to case, then
// "All files".
QStringList ImportFilesFilters();

struct MainDialogOptions {
  std::optional<jobs::SettingsFiles> settings_files;  // default DefaultSettingsFiles()
  PlayerFactory make_player;                          // default MakeMoviePlayer
  jobs::EncoderCall* encoder = nullptr;               // default LibraryEncoder()
  jobs::MovieBuilderFactory make_builder;             // default MakeEngineBuilder
  // Recorder discovery (burning::DiscoverRecorders) and the burner; by default
  // libburn's drives.
  std::function<void(burning::RecorderTables&, int& recorder_index)> discover;
  jobs::DiscBurner* burner = nullptr;
  std::optional<HelpActions> help;  // default: the help menu's own dialogs
  PopupMenuDriver popup_driver;     // default QMenu::exec
  OpenFilesPicker open_files;       // default QFileDialog
  // Where the "Disc image file (ISO)" entry writes (suggested path in); nothing
  // when cancelled. Default: the save dialog of image_file_dialog.h.
  std::function<std::optional<std::string>(QWidget* parent, const QString& suggested)> image_path;
  // The program's own profile (the list and the window size between runs);
  // default ProfilePath().
  std::optional<QString> profile_path;
  // Runs the "Tracks" and "Track languages" dialogs and returns their result;
  // default exec().
  std::function<int(QDialog& dialog)> tracks_dialog;
};

class CMainDialog : public QDialog, public jobs::MainWindowView, public jobs::SourceListView {
  Q_OBJECT

 public:
  explicit CMainDialog(MainDialogOptions options = {});
  ~CMainDialog() override;

  // Routes a command or menu id as the window's command handler does.
  void OnCommand(int id);
  // A system-menu command (the about entry is 16).
  void OnSysCommand(int id);

  // Preview.
  void TogglePreview();
  void StopPreview();
  void OnPreviewEnded();
  void OnPreviewPosition(double seconds);
  void SeekPreview();
  void PlaySelectedInPreview();

  // Popups: the Help popup (button 1003) and the list's context menu at `global`
  // ((-1, -1) puts it at the client area's corner plus (5, 5)).
  void ShowHelpPopup(QPoint global);
  void ShowListContextMenu(QPoint global);
  void ShowWindowMenu(QPoint global);

  // Builds menu 136, 144 or the window menu; each action carries its command id.
  static std::unique_ptr<QMenu> LoadMenu(int menu_id);

  PreviewState preview_state() const { return preview_state_; }
  // The list row of the file last loaded into the player; -1 before any.
  int current_preview_index() const { return current_preview_index_; }
  jobs::JobControl& jobs() { return *jobs_; }
  jobs::JobSettings& settings() { return settings_; }
  jobs::Project& project() { return project_; }
  const burning::RecorderTables& recorders() const { return recorders_; }
  CProgressDialog* progress_dialog() const { return progress_; }
  PreviewPlayer* player() const { return player_.get(); }
  CImageButton* play_button() const { return button_play_; }
  CNiceSliderCtrl* slider() const { return slider_; }
  QTreeWidget* list() const;
  bool main_window_enabled() const { return main_enabled_; }
  // A job was started and has not ended yet (it runs on a thread of its own).
  bool job_running() const;
  // Where the jobs run and their calls come back through.
  JobThread& job_thread() { return *job_thread_; }
  // The open menu preview, or nullptr.
  CMenuPreviewDialog* menu_preview() const;

  // jobs::MainWindowView
  void EnableMainWindow(bool enable) override;
  std::string TemporaryFolderText() override;
  void SetTemporaryFolderText(const std::string& text) override;
  std::string DvdLabelText() override;
  int RecorderSelection() override;
  void StopPreviewForJob() override;
  bool AskOutputFolder(std::string& folder_text) override;
  bool AskMovieFolderToBurn(const std::string& folder_text,
                            std::string& burn_source_folder) override;
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override;

  // The list as shown: rows, and the text of a cell (column 0 number, 1 path,
  // 2 duration; "" out of range).
  int RowCount();
  std::string RowText(int row, int column);

  // jobs::SourceListView
  void SourcesChanged(const jobs::SourceList& sources,
                      const jobs::SourceListChange& change) override;
  int SelectedRow() override;
  void SelectRow(int row) override;
  void DeselectRow(int row) override;
  void FocusList() override;
  void SetMeter(const std::string& text, int position) override;
  std::vector<std::string> AskFilesToAdd() override;

  // Files and folders the program was started with (a file manager's "Open with"):
  // added as a drop of them would be, once the window's event loop runs. Relative
  // paths are taken from the working folder; file:// addresses are accepted.
  void OpenFiles(const QStringList& arguments);

 public slots:
  void reject() override;  // Esc and the close box end the dialog
  void accept() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls, in tab order, part by part.
  void CreateControls();
  void CreateJobButtons();
  void CreateSourceList();
  void CreatePreviewButtons();
  void CreateSettingsControls();
  void CreateListButtons();
  void CreateOptionBoxes();
  void CreatePlayer();
  CImageButton* MakeImageButton(int id, const QString& text, QRect place, bool owner_drawn = true);
  QLabel* MakeLabel(const QString& text, QRect place);
  QRadioButton* MakeRadio(int id, const QString& text, QRect place);
  // The progress dialog, the job thread, the burners and the jobs on them.
  void SetUpJobs();
  // Resizing and what the window keeps between runs (main_dialog_layout.cpp).
  void SetUpResizing();
  void ShowMeterNote();  // the meter's minutes and disc warning
  void ShowJobOutcome(jobs::JobResult result);
  // Runs a job on the job thread; the window takes no input until it has ended
  // (the job disables its controls while it works).
  void StartJob(std::function<jobs::JobResult()> job);
  // The path cell's tooltip (the whole path) and the mark of a file not found.
  void MarkPathCell(QTreeWidgetItem* item);
  // Row `row` of the list widget shows the model's row.
  void ShowSourceRow(const jobs::SourceList& sources, int row);
  void ApplyLayout();
  void RestoreKeptState();
  // The list, window size and track lists into the profile; false when any failed.
  bool SaveKeptState();
  // Says that settings could not be written into the folder of `file`.
  void ShowSettingsNotSaved(const std::string& file);
  // Files dropped from a file manager (main_dialog_drop.cpp): the drop is handed
  // back at once, then its files are probed and added in short slices, so rows
  // show as they come and the window keeps taking input.
  void AddDroppedUrls(const QList<QUrl>& urls);
  void AddNextDropped();
  void FinishDroppedFiles();  // adds what still waits, before a job reads the list
  // The rows' track lines and the "Tracks" dialog (main_dialog_tracks.cpp).
  void SetUpTracks();
  void ShowRowTracks(QTreeWidgetItem* item);
  void OnTracksListed(const std::string& path);
  void OpenTracksDialog();
  void OpenTrackLanguagesDialog();
  int RunTracksDialog(QDialog& dialog);
  // Keyboard (main_dialog_keyboard.cpp).
  void SetUpKeyboard();
  void SetRadioTabStops();
  QPoint ListMenuPoint() const;  // global: below the selected row, else the list's corner
  bool HandleListKey(QKeyEvent* event);
  bool HandleRadioKey(QRadioButton* radio, QKeyEvent* event);
  // Discovery again, and the recorder box shows what it found.
  void DiscoverRecorders();
  std::optional<std::string> AskImagePath();
  void OnInitDialog();
  void SetUpImageButtons();
  void ShowSettingsInControls();
  void SetRadioChecks();
  void OnRadioClicked(int id);
  void SetPlayGlyph(bool pause);
  void SetSliderZero();
  int RunPopup(QMenu& menu, const QPoint& global);
  QPoint PopupPoint(QPoint global) const;

  MainDialogOptions options_;
  jobs::SettingsFiles settings_files_;
  PreviewState preview_state_ = Stopped;
  int current_preview_index_ = -1;
  jobs::Project project_;  // the list the window shows and the settings of its jobs
  jobs::JobSettings& settings_ = project_.settings;

  // Controls.
  QLabel* use_space_ = nullptr;
  CNiceSliderCtrl* slider_ = nullptr;
  QLineEdit* edit_temp_folder_ = nullptr;
  QLineEdit* edit_label_ = nullptr;
  CRecorderBox* combo_recorder_ = nullptr;
  CImageButton* button_browse_ = nullptr;
  CImageButton* button_stop_ = nullptr;
  CImageButton* button_play_ = nullptr;
  CImageButton* button_up_ = nullptr;
  CImageButton* button_remove_ = nullptr;
  CImageButton* button_down_ = nullptr;
  CImageButton* button_add_ = nullptr;
  CImageButton* button_help_ = nullptr;
  CImageButton* button_hd_to_dvd_ = nullptr;
  CImageButton* button_divx_to_hd_ = nullptr;
  CImageButton* button_divx_to_dvd_ = nullptr;
  QCheckBox* check_delete_ = nullptr;
  QCheckBox* check_menu_ = nullptr;  // "DVD menu", kept in the program's profile
  // "Film speed on PAL discs": checked plays film 4 % faster; in the profile.
  QCheckBox* check_film_speed_ = nullptr;
  std::string MenuSettingPath() const;
  // "Preview..." (menu_preview.cpp): enabled while the menu is on and files are listed.
  void AddMenuPreviewButton(QRect place);
  // "Options...": the burn options dialog for the recorder selected, kept in the
  // profile.
  void OnBurnOptions();
  // Before a job that makes a movie: a list longer than a single-layer disc holds
  // while one is chosen gets the question whether to make it for a DVD-9.
  void OfferDualLayerDisc();
  void ShowMenuPreview();
  // F2 on a row: the title's name edited in place over the row; Enter or leaving
  // keeps it (the derived name typed back, or nothing, clears it), Escape drops it.
  void EditTitleName(int row);
  QPushButton* button_menu_preview_ = nullptr;
  QPushButton* button_burn_options_ = nullptr;
  QPointer<QDialog> menu_preview_;
  std::unique_ptr<QObject> menu_preview_watch_;  // context of the button's updates
  QCheckBox* check_burn_subtitles_ = nullptr;
  QCheckBox* check_fast_ = nullptr;  // "Fast encoding", kept in the program's profile
  QProgressBar* meter_ = nullptr;
  QFrame* black_frame_ = nullptr;
  SourceListWidget* list_ = nullptr;
  std::unique_ptr<PreviewPlayer> player_;
  TrackListingQueue* track_queue_ = nullptr;  // child of the window
  QRadioButton* radio_pal_ = nullptr;
  QRadioButton* radio_ntsc_ = nullptr;
  QRadioButton* radio_4x3_ = nullptr;
  QRadioButton* radio_16x9_ = nullptr;

  CProgressDialog* progress_ = nullptr;
  JobThread* job_thread_ = nullptr;           // child of the window
  std::unique_ptr<QObject> job_input_guard_;  // on the application while a job runs
  QtJobPrompts prompts_{this};
  QtMessagePump pump_;
  std::unique_ptr<burning::BurnLibrary> burn_library_;
  burning::RecorderTables recorders_;
  std::unique_ptr<jobs::DiscBurner> own_burner_;
  std::unique_ptr<jobs::ImageChoiceBurner> image_burner_;
  std::unique_ptr<jobs::JobControl> jobs_;
  HelpActions help_;
  bool main_enabled_ = true;
  std::deque<std::string> dropped_waiting_;  // dropped files not yet probed, in order
  bool adding_dropped_ = false;
  QString profile_path_;
  struct LayoutEntry {
    QWidget* widget;
    QRect base;  // at the template's size
    bool grow_width, grow_height, move_x, move_y;
  };
  std::vector<LayoutEntry> layout_;
  QSize base_size_;
  int base_path_column_ = 0;
};

}  // namespace vobrisk::ui
