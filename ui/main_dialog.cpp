// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

#include "burning/burn_library.h"
#include "jobs/disc_burner.h"
#include "jobs/image_choice_burner.h"
#include "jobs/menu_disc.h"
#include "jobs/source_files.h"
#include "ui/burn_options_dialog.h"
#include "ui/controls/image_button.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/dialog_units.h"
#include "ui/disc_meter.h"
#include "ui/folder_dialogs.h"
#include "ui/help_menu.h"
#include "ui/help_support.h"
#include "ui/image_file_dialog.h"
#include "ui/images.h"
#include "ui/job_texts.h"
#include "ui/job_thread.h"
#include "ui/menu_preview.h"
#include "ui/progress_dialog.h"
#include "ui/recorder_box.h"
#include "ui/resource_ids.h"
#include "ui/track_rows.h"
#include "ui/widget_ids.h"

namespace vobrisk::ui {

namespace {

const QColor kMagenta(255, 0, 255);

}  // namespace

// The source list: report view, single selection, full-row select. A press on
// the empty area below the rows clears the selection, as the platform's list does.
class SourceListWidget : public QTreeWidget {
 public:
  explicit SourceListWidget(QWidget* parent) : QTreeWidget(parent) {}
  std::function<void()> on_double_click;
  std::function<void(QPoint)> on_right_click;
  std::function<void()> on_keyboard_menu;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!indexAt(event->position().toPoint()).isValid()) {
      clearSelection();
      if (event->button() == Qt::RightButton && on_right_click) {
        on_right_click(event->globalPosition().toPoint());
      }
      return;
    }
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton && on_right_click) {
      on_right_click(event->globalPosition().toPoint());
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && on_double_click) on_double_click();
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    // The keyboard's menu key: at the selected row.
    if (event->reason() == QContextMenuEvent::Keyboard && on_keyboard_menu) on_keyboard_menu();
    event->accept();
  }
};

// The "DVD menu" setting lives in the program's profile, beside the window's size.
std::string CMainDialog::MenuSettingPath() const {
  return (options_.profile_path ? *options_.profile_path : ProfilePath()).toStdString();
}

CMainDialog::CMainDialog(MainDialogOptions options)
    : QDialog(nullptr), options_(std::move(options)) {
  InitResources();
  SetHelpPage(this, "overview/overview.htm");
  setAcceptDrops(true);
  settings_files_ =
      options_.settings_files ? *options_.settings_files : jobs::DefaultSettingsFiles();
  settings_ = jobs::DefaultSettings();
  jobs::LoadSettings(settings_, settings_files_);
  settings_.dvd_menu = jobs::LoadMenuSetting(MenuSettingPath());
  settings_.menu_look = jobs::LoadMenuLook(MenuSettingPath());
  settings_.burn = jobs::LoadBurnOptions(MenuSettingPath());
  settings_.film_speed_fast = jobs::LoadFilmSpeedSetting(MenuSettingPath());
  settings_.fast_encoding = jobs::LoadQualitySetting(MenuSettingPath());
  settings_.first_play_title = jobs::LoadFirstPlaySetting(MenuSettingPath());
  settings_.chapter_minutes = jobs::LoadChapterMinutes(MenuSettingPath());
  if (options_.help) {
    help_ = *options_.help;
  } else {
    help_.contents = [](QWidget* parent) { ShowHelpContents(parent); };
    help_.about = [](QWidget* parent, const std::string& version) {
      ShowAboutBox(parent, version);
    };
    help_.home_page = [] { OpenHomePage(); };
    help_.tip_of_the_day = [](QWidget* parent) { ShowTipOfTheDay(parent); };
  }
  CreateControls();
  OnInitDialog();
}

CMainDialog::~CMainDialog() {
  // A job still running stops as when the process is asked to end, before the
  // list and the settings are saved.
  if (job_thread_ != nullptr && job_thread_->running()) {
    jobs_->ForceStop();
    job_thread_->Finish();
  }
  job_input_guard_.reset();
  const bool kept = SaveKeptState();
  if (player_) {
    player_->on_ended = nullptr;
    player_->on_position = nullptr;
    player_->Stop();
  }
  // The jobs hold the progress dialog; they go first, then the dialog, then the save.
  jobs_.reset();
  delete progress_;
  progress_ = nullptr;
  if (jobs::SaveSettings(settings_, settings_files_) != 0) {
    ShowSettingsNotSaved(settings_files_.option_ini);
  } else if (!kept) {
    ShowSettingsNotSaved(profile_path_.toStdString());
  }
}

void CMainDialog::ShowSettingsNotSaved(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? file : file.substr(0, slash + 1);
  ShowMessageBox({isVisible() ? this : nullptr,
                  tr("The settings could not be saved in %1; the changes made in this session "
                     "are lost.")
                      .arg(QString::fromStdString(folder)),
                  QStringLiteral("Vobrisk"), BoxButtons::kOk, QMessageBox::Warning});
}

QTreeWidget* CMainDialog::list() const { return list_; }

void CMainDialog::CreateControls() {
  SetWidgetId(this, ids::kDialogMain);
  setWindowTitle(QStringLiteral("Vobrisk"));
  // Caption, system menu and minimise box; not resizable.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setFont(MainDialogFont());
  const DialogUnits du(font());
  // The template's size, one row taller for the check boxes added below its last
  // row, is the smallest; the list grows with the window.
  base_size_ = du.Size(429, 304);
  setMinimumSize(base_size_);
  resize(base_size_);

  // Created in tab order.
  CreateJobButtons();
  CreateSourceList();
  CreatePreviewButtons();
  CreateSettingsControls();
  CreateListButtons();
  CreateOptionBoxes();
  CreatePlayer();
  SetUpKeyboard();
}

CImageButton* CMainDialog::MakeImageButton(int id, const QString& text, QRect place,
                                           bool owner_drawn) {
  auto* b = new CImageButton(this, owner_drawn);
  SetWidgetId(b, id);
  b->setText(text);
  b->setGeometry(place);
  connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  return b;
}

QLabel* CMainDialog::MakeLabel(const QString& text, QRect place) {
  auto* l = new QLabel(text, this);
  l->setGeometry(place);
  return l;
}

QRadioButton* CMainDialog::MakeRadio(int id, const QString& text, QRect place) {
  auto* r = new QRadioButton(text, this);
  SetWidgetId(r, id);
  // The two pairs are kept apart by re-setting all four marks after each click.
  r->setAutoExclusive(false);
  r->setFocusPolicy(Qt::ClickFocus);
  r->setGeometry(place);
  GrowToSizeHint(r);
  connect(r, &QRadioButton::clicked, this, [this, id] { OnRadioClicked(id); });
  return r;
}

void CMainDialog::CreateJobButtons() {
  const DialogUnits du(font());
  button_divx_to_dvd_ =
      MakeImageButton(ids::kButtonDivxToDvd, tr("Divx to DVD"), du.Rect(15, 3, 49, 44));
  button_divx_to_hd_ =
      MakeImageButton(ids::kButtonDivxToHd, tr("Divx to HD"), du.Rect(78, 3, 49, 44));
  button_hd_to_dvd_ =
      MakeImageButton(ids::kButtonHdToDvd, tr("HD to DVD"), du.Rect(141, 3, 49, 44));
  button_help_ = MakeImageButton(ids::kButtonHelp, tr("Help"), du.Rect(219, 3, 49, 44));

  auto* hline = new QFrame(this);
  hline->setFrameShape(QFrame::HLine);
  hline->setFrameShadow(QFrame::Sunken);
  hline->setGeometry(du.Rect(15, 50, 384, 1).adjusted(0, 0, 0, 1));
}

void CMainDialog::CreateSourceList() {
  const DialogUnits du(font());
  list_ = new SourceListWidget(this);
  SetWidgetId(list_, ids::kListSources);
  list_->setGeometry(du.Rect(15, 55, 384, 113));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  list_->on_double_click = [this] { PlaySelectedInPreview(); };
  list_->on_right_click = [this](QPoint global) { ShowListContextMenu(global); };
  list_->on_keyboard_menu = [this] { ShowListContextMenu(ListMenuPoint()); };
  SetUpTracks();

  use_space_ = MakeLabel(tr("Use space"), du.Rect(15, 176, 67, 8));
  SetWidgetId(use_space_, ids::kStaticUseSpace);
  meter_ = new QProgressBar(this);
  SetWidgetId(meter_, ids::kProgressUseSpace);
  // Tall enough to carry the minutes listed as its text.
  meter_->setGeometry(du.Rect(90, 175, 309, 10));
  meter_->setTextVisible(true);
  meter_->setAlignment(Qt::AlignCenter);
}

void CMainDialog::CreatePreviewButtons() {
  const DialogUnits du(font());
  button_play_ = MakeImageButton(ids::kButtonPlayPause, QString(), du.Rect(14, 268, 11, 10));
  button_stop_ = MakeImageButton(ids::kButtonStop, QString(), du.Rect(29, 268, 11, 10));

  slider_ = new CNiceSliderCtrl(this);
  SetWidgetId(slider_, ids::kSliderPosition);
  slider_->setGeometry(du.Rect(43, 270, 95, 8));
  slider_->setTickPosition(QSlider::NoTicks);
  slider_->setFocusPolicy(Qt::StrongFocus);
  connect(slider_, &CNiceSliderCtrl::ReleasedCapture, this, [this] { SeekPreview(); });
}

void CMainDialog::CreateSettingsControls() {
  const DialogUnits du(font());
  MakeLabel(tr("TV mode"), du.Rect(150, 194, 29, 8));
  MakeLabel(tr("Aspect ratio"), du.Rect(150, 209, 40, 8));
  MakeLabel(tr("DVD recorder"), du.Rect(150, 231, 64, 8));
  combo_recorder_ = new CRecorderBox(this);
  SetWidgetId(combo_recorder_, ids::kComboRecorder);
  // A drop-down list: the height is that of the closed box.
  combo_recorder_->setGeometry(du.Rect(218, 228, 156, 12));
  combo_recorder_->setEditable(false);
  combo_recorder_->setMaxVisibleItems(8);
  connect(combo_recorder_, &QComboBox::activated, this,
          [this](int index) { settings_.recorder_index = index; });

  MakeLabel(tr("Temporary folder"), du.Rect(150, 250, 66, 8));
  edit_temp_folder_ = new QLineEdit(this);
  SetWidgetId(edit_temp_folder_, ids::kEditTempFolder);
  edit_temp_folder_->setGeometry(du.Rect(218, 248, 156, 12));
  button_browse_ =
      MakeImageButton(ids::kButtonBrowseTemp, QStringLiteral(".."), du.Rect(389, 248, 20, 13),
                      /*owner_drawn=*/false);
  button_browse_->setFocusPolicy(Qt::StrongFocus);

  MakeLabel(tr("DVD label"), du.Rect(150, 268, 62, 8));
  edit_label_ = new QLineEdit(this);
  SetWidgetId(edit_label_, ids::kEditDvdLabel);
  edit_label_->setGeometry(du.Rect(218, 266, 79, 12));

  radio_pal_ = MakeRadio(ids::kRadioPal, QStringLiteral("PAL"), du.Rect(218, 192, 29, 10));
  radio_ntsc_ = MakeRadio(ids::kRadioNtsc, QStringLiteral("NTSC"), du.Rect(313, 192, 34, 10));
  radio_4x3_ = MakeRadio(ids::kRadio4x3, QStringLiteral("4:3"), du.Rect(218, 207, 26, 10));
  radio_16x9_ = MakeRadio(ids::kRadio16x9, QStringLiteral("16:9"), du.Rect(313, 207, 30, 10));

  auto* vline = new QFrame(this);
  vline->setFrameShape(QFrame::VLine);
  vline->setFrameShadow(QFrame::Sunken);
  vline->setEnabled(false);
  vline->setGeometry(du.Rect(204, 12, 1, 28).adjusted(0, 0, 1, 0));
}

void CMainDialog::CreateListButtons() {
  const DialogUnits du(font());
  button_add_ = MakeImageButton(ids::kButtonAdd, QString(), du.Rect(405, 68, 18, 17));
  button_remove_ = MakeImageButton(ids::kButtonRemove, QString(), du.Rect(405, 95, 18, 17));
  button_up_ = MakeImageButton(ids::kButtonMoveUp, QString(), du.Rect(405, 122, 18, 17));
  button_down_ = MakeImageButton(ids::kButtonMoveDown, QString(), du.Rect(405, 149, 18, 17));
}

void CMainDialog::CreateOptionBoxes() {
  const DialogUnits du(font());
  check_delete_ = new QCheckBox(tr("Delete tmp files"), this);
  SetWidgetId(check_delete_, ids::kCheckDeleteTmp);
  check_delete_->setGeometry(du.Rect(313, 267, 85, 8).adjusted(0, -2, 0, 2));
  GrowToSizeHint(check_delete_);
  connect(check_delete_, &QCheckBox::clicked, this,
          [this] { settings_.delete_temporary_files = 1 - settings_.delete_temporary_files; });
  // The row below the template's last one: the subtitle choice under the labels, the
  // menu choice under "Delete tmp files" with room to its right (366, 284, 50, 13)
  // for a button of its own.
  check_burn_subtitles_ = new QCheckBox(tr("Burn the first subtitle into the picture"), this);
  SetWidgetId(check_burn_subtitles_, ids::kCheckBurnSubtitles);
  check_burn_subtitles_->setGeometry(du.Rect(150, 285, 155, 8).adjusted(0, -2, 0, 2));
  GrowToSizeHint(check_burn_subtitles_);
  connect(check_burn_subtitles_, &QCheckBox::toggled, this,
          [this](bool on) { settings_.burn_subtitles = on ? 1 : 0; });
  check_menu_ = new QCheckBox(tr("DVD menu"), this);
  SetWidgetId(check_menu_, ids::kCheckDvdMenu);
  check_menu_->setGeometry(du.Rect(313, 285, 49, 8).adjusted(0, -2, 0, 2));
  GrowToSizeHint(check_menu_);
  connect(check_menu_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.dvd_menu = on;
    if (jobs::SaveMenuSetting(MenuSettingPath(), on) != 0) ShowSettingsNotSaved(MenuSettingPath());
  });
  AddMenuPreviewButton(du.Rect(366, 284, 50, 13));
  button_burn_options_ = new QPushButton(tr("Options..."), this);
  SetWidgetId(button_burn_options_, ids::kButtonBurnOptions);
  button_burn_options_->setGeometry(du.Rect(377, 227, 46, 14));
  button_burn_options_->setToolTip(
      tr("Disc size, verify, write speed, simulation, eject and copies"));
  connect(button_burn_options_, &QPushButton::clicked, this, [this] { OnBurnOptions(); });
  // Beside NTSC on the TV mode's row: how PAL discs play 23.976/24 fps film.
  check_film_speed_ = new QCheckBox(tr("Film 4 % faster"), this);
  SetWidgetId(check_film_speed_, ids::kCheckFilmSpeed);
  check_film_speed_->setToolTip(
      tr("Film speed on PAL discs: 4 % faster with the sound's pitch kept "
         "(subtitles and chapters follow); off keeps the film's length with "
         "a frame repeated each second"));
  check_film_speed_->setGeometry(du.Rect(350, 193, 59, 8).adjusted(0, -2, 0, 2));
  GrowToSizeHint(check_film_speed_);
  connect(check_film_speed_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.film_speed_fast = on;
    jobs::SaveFilmSpeedSetting(MenuSettingPath(), on);
    if (jobs_) jobs_->ShowSpaceUsed();  // sped-up film takes less of the disc
  });
  // Under the preview's slider: the quicker coding, for the impatient.
  check_fast_ = new QCheckBox(tr("Fast encoding"), this);
  SetWidgetId(check_fast_, ids::kCheckFastEncoding);
  check_fast_->setToolTip(tr("Convert faster, with a little less picture at the same size"));
  check_fast_->setGeometry(du.Rect(15, 285, 120, 8).adjusted(0, -2, 0, 2));
  GrowToSizeHint(check_fast_);
  connect(check_fast_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.fast_encoding = on;
    if (jobs::SaveQualitySetting(MenuSettingPath(), on) != 0) {
      ShowSettingsNotSaved(MenuSettingPath());
    }
  });
}

void CMainDialog::CreatePlayer() {
  const DialogUnits du(font());
  PlayerFactory factory = options_.make_player ? options_.make_player : MakeMoviePlayer;
  player_ = factory(this);
  QWidget* player_widget = player_->Widget();
  SetWidgetId(player_widget, ids::kPlayer);
  player_widget->setGeometry(du.Rect(15, 190, 120, 73));
  player_widget->setFocusPolicy(Qt::StrongFocus);
  player_->on_ended = [this] { OnPreviewEnded(); };
  player_->on_position = [this](double seconds, const QString&) { OnPreviewPosition(seconds); };

  black_frame_ = new QFrame(this);
  SetWidgetId(black_frame_, ids::kStaticPlayerFrame);
  black_frame_->setGeometry(du.Rect(15, 190, 120, 73));
  black_frame_->setAutoFillBackground(true);
  QPalette black = black_frame_->palette();
  black.setColor(QPalette::Window, Qt::black);
  black_frame_->setPalette(black);
  // The player draws over the black frame that shares its rectangle.
  black_frame_->lower();
  player_widget->raise();
}

void CMainDialog::OnInitDialog() {
  // The platform offers no system menu to append to: the about entry (string 101)
  // lives in the window menu shown by a right click on the window or Alt+Space.
  setWindowIcon(LoadIconResource(ids::kIconMain));

  list_->setColumnCount(3);
  list_->setHeaderLabels({tr(" Number"), tr("  File path"), tr("   Duration")});
  list_->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  list_->headerItem()->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
  list_->headerItem()->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
  list_->setColumnWidth(0, 90);
  list_->setColumnWidth(1, 360);
  list_->setColumnWidth(2, 122);

  SetUpImageButtons();
  ShowSettingsInControls();

  meter_->setRange(0, 1000);
  meter_->setValue(0);
  use_space_->setText(JobText("Use space 0.0%"));
  ShowMeterNote();

  SetUpJobs();
  DiscoverRecorders();
  combo_recorder_->SetRefreshHandler([this] { DiscoverRecorders(); });
  SetUpResizing();
  RestoreKeptState();
  button_divx_to_dvd_->setFocus(Qt::OtherFocusReason);
}

void CMainDialog::SetUpJobs() {
  progress_ = new CProgressDialog(this);
  progress_->CentreOnScreen();
  progress_->hide();

  job_thread_ = new JobThread(this);
  jobs::JobUi own;
  own.prompts = &prompts_;
  own.progress = progress_;
  own.pump = &pump_;
  own.window = this;
  own.list = this;
  own.clock = &jobs::SystemClock();
  // What the jobs and the burners reach, from the job thread or this one.
  const jobs::JobUi ui = job_thread_->Wrap(own);

  // The image entry writes through libburn's pseudo-recorder even when the real
  // recorders are someone else's burner.
  burn_library_ = burning::MakeLibburnLibrary();
  jobs::DiscBurner* burner = options_.burner;
  if (burner == nullptr) {
    own_burner_ = std::make_unique<jobs::LibraryDiscBurner>(*burn_library_, recorders_, ui);
    burner = own_burner_.get();
  }
  image_burner_ = std::make_unique<jobs::ImageChoiceBurner>(*burner, *burn_library_, ui, [this] {
    return job_thread_->Call([this] { return AskImagePath(); });
  });
  burner = image_burner_.get();
  jobs::JobServices services;
  services.encoder = options_.encoder != nullptr ? options_.encoder : &jobs::LibraryEncoder();
  services.make_builder = options_.make_builder
                              ? options_.make_builder
                              : jobs::MovieBuilderFactory(jobs::MakeEngineBuilder);
  services.burner = burner;
  jobs_ = std::make_unique<jobs::JobControl>(project_, ui, services);
  progress_->SetCancelHandler([this] { jobs_->RequestCancel(); });
}

void CMainDialog::DiscoverRecorders() {
  if (options_.discover) {
    options_.discover(recorders_, settings_.recorder_index);
  } else {
    burning::DiscoverRecorders(*burn_library_, recorders_, settings_.recorder_index);
  }
  combo_recorder_->clear();
  for (const std::string& text : burning::UsableRecorderTexts(recorders_)) {
    combo_recorder_->addItem(QString::fromStdString(text));
  }
  if (recorders_.usable.count > 0) combo_recorder_->setCurrentIndex(settings_.recorder_index);
  combo_recorder_->AddImageEntry();
}

std::optional<std::string> CMainDialog::AskImagePath() {
  const QString suggested = SuggestedImagePath(edit_temp_folder_->text(), edit_label_->text());
  // While a job runs the progress dialog is the live window.
  QWidget* parent = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this;
  if (options_.image_path) return options_.image_path(parent, suggested);
  return AskImageFilePath(parent, suggested);
}

void CMainDialog::SetUpImageButtons() {
  struct IconSetup {
    CImageButton* button;
    int icon;
    int size;  // 0: the icon's default size
    const char* tooltip;
  };
  const IconSetup icons[] = {
      {button_divx_to_dvd_, ids::kIconDivxToDvd, 48,
       QT_TR_NOOP("Convert divx files to DVD movie,and burn it to disc")},
      {button_divx_to_hd_, ids::kIconDivxToHd, 48,
       QT_TR_NOOP("Convert divx files to DVD movie,and save it to hard disk")},
      {button_hd_to_dvd_, ids::kIconHdToDvd, 48,
       QT_TR_NOOP("Burn hard disk DVD movie to blank disc")},
      {button_help_, ids::kIconHelp, 0, QT_TR_NOOP("About,help,home page,tip of the day.")},
      {button_add_, ids::kIconAdd, 0, QT_TR_NOOP("Add divx files to the list")},
      {button_remove_, ids::kIconRemove, 0, QT_TR_NOOP("Remove the selected divx file")},
      {button_up_, ids::kIconMoveUp, 0, QT_TR_NOOP("Move the selected divx file up")},
      {button_down_, ids::kIconMoveDown, 0, QT_TR_NOOP("Move the selected divx file down")},
  };
  for (const IconSetup& s : icons) {
    s.button->SetIconImage(s.icon, s.size, s.size);
    s.button->SetTooltip(tr(s.tooltip), true);
    s.button->SetTransparent(false);
    s.button->SetImageAlignment(1, true);
  }
  button_play_->SetBitmapImage(ids::kBitmapPlay, kMagenta);
  button_play_->SetTooltip(tr("Play the selected divx file"), true);
  button_play_->SetTransparent(false);
  button_play_->SetBorderDrawn(false, false);
  button_play_->SetCursorResource(ids::kCursorHand, true);
  preview_state_ = Stopped;
  button_stop_->SetBitmapImage(ids::kBitmapStop, kMagenta);
  button_stop_->SetTooltip(tr("Stop playing"), true);
  button_stop_->SetTransparent(false);
  button_stop_->SetBorderDrawn(false, false);
  button_stop_->SetCursorResource(ids::kCursorHand, true);
}

void CMainDialog::ShowSettingsInControls() {
  check_delete_->setChecked(settings_.delete_temporary_files != 0);
  check_menu_->setChecked(settings_.dvd_menu);
  check_film_speed_->setChecked(settings_.film_speed_fast);
  check_fast_->setChecked(settings_.fast_encoding);
  SetRadioChecks();
  edit_temp_folder_->setText(QString::fromStdString(settings_.temporary_folder));
  edit_label_->setText(QString::fromStdString(settings_.dvd_label));
}

void CMainDialog::SetRadioChecks() {
  radio_pal_->setChecked(settings_.tv_mode != 1);
  radio_ntsc_->setChecked(settings_.tv_mode == 1);
  radio_4x3_->setChecked(settings_.aspect_ratio != 1);
  radio_16x9_->setChecked(settings_.aspect_ratio == 1);
  SetRadioTabStops();
}

void CMainDialog::OnRadioClicked(int id) {
  switch (id) {
    case ids::kRadioPal:
      settings_.tv_mode = 2;
      break;
    case ids::kRadioNtsc:
      settings_.tv_mode = 1;
      break;
    case ids::kRadio4x3:
      settings_.aspect_ratio = 2;
      break;
    case ids::kRadio16x9:
      settings_.aspect_ratio = 1;
      break;
  }
  SetRadioChecks();
  // Film plays faster on PAL discs: the meter follows the system.
  if (jobs_ && (id == ids::kRadioPal || id == ids::kRadioNtsc)) jobs_->ShowSpaceUsed();
}

void CMainDialog::OnCommand(int id) {
  switch (id) {
    case ids::kButtonDivxToDvd:
      if (job_running()) break;
      FinishDroppedFiles();
      OfferDualLayerDisc();
      StartJob([this] { return jobs_->ConvertAndBurn(); });
      break;
    case ids::kButtonDivxToHd:
      if (job_running()) break;
      FinishDroppedFiles();
      OfferDualLayerDisc();
      StartJob([this] { return jobs_->ConvertToFolder(); });
      break;
    case ids::kButtonHdToDvd:
      StartJob([this] { return jobs_->BurnExistingMovie(); });
      break;
    case ids::kButtonHelp:
      ShowHelpPopup(QCursor::pos());
      break;
    case ids::kCmdHelpContent:
      if (help_.contents) help_.contents(this);
      break;
    case ids::kCmdAbout:
      if (help_.about) help_.about(this, settings_.version);
      break;
    case ids::kCmdHomePage:
      if (help_.home_page) help_.home_page();
      break;
    case ids::kCmdTipOfTheDay:
      if (help_.tip_of_the_day) help_.tip_of_the_day(this);
      break;
    case ids::kButtonAdd:
    case ids::kCmdAddFiles:
      jobs_->AddChosenFiles();
      break;
    case ids::kButtonRemove:
    case ids::kCmdRemoveFile:
      jobs_->RemoveSelected();
      break;
    case ids::kButtonMoveUp:
    case ids::kCmdMoveUp:
      jobs_->MoveSelectedUp();
      break;
    case ids::kButtonMoveDown:
    case ids::kCmdMoveDown:
      jobs_->MoveSelectedDown();
      break;
    case ids::kButtonPlayPause:
    case ids::kCmdPlayPause:
      TogglePreview();
      break;
    case ids::kButtonStop:
    case ids::kCmdStopPlaying:
      StopPreview();
      break;
    case ids::kCmdTracks:
      OpenTracksDialog();
      break;
    case ids::kCmdTrackLanguages:
      OpenTrackLanguagesDialog();
      break;
    case ids::kButtonBrowseTemp:
      jobs_->BrowseForTemporaryFolder();
      break;
    case ids::kSysCmdAbout:
      OnSysCommand(id);
      break;
    default:
      break;
  }
}

void CMainDialog::OnSysCommand(int id) {
  if ((id & 0xFFF0) == ids::kSysCmdAbout) {
    if (help_.about) help_.about(this, settings_.version);
  }
}

std::unique_ptr<QMenu> CMainDialog::LoadMenu(int menu_id) {
  auto menu = std::make_unique<QMenu>();
  auto add = [&](const char* text, int id) {
    QAction* action = menu->addAction(tr(text));
    action->setData(id);
  };
  switch (menu_id) {
    case ids::kMenuHelp:
      add(QT_TR_NOOP("Content"), ids::kCmdHelpContent);
      menu->addSeparator();
      add(QT_TR_NOOP("About"), ids::kCmdAbout);
      add(QT_TR_NOOP("Home page"), ids::kCmdHomePage);
      add(QT_TR_NOOP("Tip of the Day..."), ids::kCmdTipOfTheDay);
      break;
    case ids::kMenuListContext:
      add(QT_TR_NOOP("Add divx files to list"), ids::kCmdAddFiles);
      add(QT_TR_NOOP("Remove divx file from list"), ids::kCmdRemoveFile);
      add(QT_TR_NOOP("Move up"), ids::kCmdMoveUp);
      add(QT_TR_NOOP("Move down"), ids::kCmdMoveDown);
      menu->addSeparator();
      add(QT_TR_NOOP("Play/Pause"), ids::kCmdPlayPause);
      add(QT_TR_NOOP("Stop playing"), ids::kCmdStopPlaying);
      menu->addSeparator();
      add(QT_TR_NOOP("Tracks..."), ids::kCmdTracks);
      add(QT_TR_NOOP("Track languages..."), ids::kCmdTrackLanguages);
      break;
    case ids::kStringAboutMenu:
      // The window menu standing in for the system menu's about entry.
      menu->addSeparator();
      add(QT_TR_NOOP("&About Vobrisk..."), ids::kSysCmdAbout);
      break;
    default:
      return nullptr;
  }
  return menu;
}

QPoint CMainDialog::PopupPoint(QPoint global) const {
  if (global == QPoint(-1, -1)) return mapToGlobal(QPoint(5, 5));
  return global;
}

int CMainDialog::RunPopup(QMenu& menu, const QPoint& global) {
  if (options_.popup_driver) return options_.popup_driver(menu, global);
  QAction* chosen = menu.exec(global);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

void CMainDialog::ShowHelpPopup(QPoint global) {
  const QPoint point = PopupPoint(global);
  std::unique_ptr<QMenu> menu = LoadMenu(ids::kMenuHelp);
  menu->setParent(window(), Qt::Popup);
  const int command = RunPopup(*menu, point);
  menu.reset();
  if (command != 0) OnCommand(command);
}

void CMainDialog::ShowListContextMenu(QPoint global) {
  const QPoint point = PopupPoint(global);
  std::unique_ptr<QMenu> menu = LoadMenu(ids::kMenuListContext);
  menu->setParent(window(), Qt::Popup);
  const int command = RunPopup(*menu, point);
  menu.reset();
  if (command != 0) OnCommand(command);
}

void CMainDialog::ShowWindowMenu(QPoint global) {
  std::unique_ptr<QMenu> menu = LoadMenu(ids::kStringAboutMenu);
  menu->setParent(window(), Qt::Popup);
  const int command = RunPopup(*menu, PopupPoint(global));
  menu.reset();
  if (command != 0) OnSysCommand(command);
}

void CMainDialog::contextMenuEvent(QContextMenuEvent* event) {
  if (!main_enabled_) {
    event->accept();
    return;
  }
  // A right click on the window's own background (not on a control).
  if (childAt(event->pos()) == nullptr || childAt(event->pos()) == black_frame_) {
    ShowWindowMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                               : QPoint(-1, -1));
    event->accept();
    return;
  }
  QDialog::contextMenuEvent(event);
}

void CMainDialog::keyPressEvent(QKeyEvent* event) {
  // A disabled window takes no keys (Esc included).
  if (!main_enabled_) {
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
    ShowWindowMenu(QPoint(-1, -1));
    return;
  }
  // Esc is easily hit by mistake: it asks before the program ends.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (ShowMessageBox({this, tr("Do you want to quit Vobrisk?"), QStringLiteral("Vobrisk"),
                        BoxButtons::kYesNo, QMessageBox::Question}) == QMessageBox::Yes) {
      reject();
    }
    return;
  }
  // Enter reaches the focused image button, which holds the default mark; with
  // the focus elsewhere it does nothing (it never ends the program).
  QDialog::keyPressEvent(event);
}

void CMainDialog::accept() {}

void CMainDialog::reject() {
  // A disabled window takes no Esc and no close box.
  if (!main_enabled_) return;
  QDialog::reject();
}

void CMainDialog::closeEvent(QCloseEvent* event) {
  if (!main_enabled_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// ---- Preview -------------------------------------------------------------

void CMainDialog::SetPlayGlyph(bool pause) {
  button_play_->SetBitmapImage(pause ? ids::kBitmapPause : ids::kBitmapPlay, kMagenta);
}

void CMainDialog::SetSliderZero() {
  slider_->setValue(0);
  slider_->update();
}

void CMainDialog::TogglePreview() {
  if (RowCount() == 0) return;
  switch (preview_state_) {
    case Playing:
      preview_state_ = Paused;
      SetPlayGlyph(false);
      player_->Pause();
      return;
    case Paused:
      preview_state_ = Playing;
      SetPlayGlyph(true);
      player_->Play();
      return;
    case Stopped:
      break;
  }
  int row = SelectedRow();
  if (row < 0) row = 0;
  preview_state_ = Playing;
  SetPlayGlyph(true);
  const bool listed = row < project_.sources.size();
  const QString path = QString::fromStdString(listed ? project_.sources[row].path : "");
  FocusList();
  current_preview_index_ = row;
  const double duration = listed ? project_.sources[row].probe.duration : 0.0;
  slider_->setRange(0, static_cast<int>(duration));
  SetSliderZero();
  player_->SetFileName(path);
  player_->SetStartProperty(0);
  player_->Play();
}

void CMainDialog::StopPreview() {
  if (preview_state_ == Playing) SetPlayGlyph(false);
  preview_state_ = Stopped;
  FocusList();
  player_->Stop();
  SetSliderZero();
}

void CMainDialog::OnPreviewEnded() {
  preview_state_ = Stopped;
  SetPlayGlyph(false);
  FocusList();
  player_->Stop();
  SetSliderZero();
}

void CMainDialog::OnPreviewPosition(double seconds) {
  if (slider_->pressed == 1) return;
  slider_->setValue(static_cast<int>(seconds));  // truncated toward zero
  slider_->update();
}

void CMainDialog::SeekPreview() {
  slider_->pressed = 0;
  slider_->dragging = false;
  if (preview_state_ == Stopped) {
    SetSliderZero();
    return;
  }
  const int position = slider_->value();
  player_->Seek(static_cast<double>(position));
  if (preview_state_ == Paused) SetPlayGlyph(true);
  player_->Play();
  preview_state_ = Playing;
}

void CMainDialog::PlaySelectedInPreview() {
  if (RowCount() == 0) return;
  const int row = SelectedRow();
  if (row < 0) return;
  if (row != current_preview_index_ && preview_state_ != Stopped) {
    player_->Stop();
    preview_state_ = Stopped;
  }
  TogglePreview();
}

void CMainDialog::StopPreviewForJob() {
  if (preview_state_ != Stopped) {
    player_->Stop();
    SetSliderZero();
  }
  if (preview_state_ == Playing) SetPlayGlyph(false);
  preview_state_ = Stopped;
}

// ---- The jobs' view of the window ----------------------------------------

void CMainDialog::EnableMainWindow(bool enable) {
  main_enabled_ = enable;
  // The listing shares the encoder library's state: it waits until the job has ended.
  if (track_queue_ != nullptr) track_queue_->SetPaused(!enable || job_running());
  // Every control of the window; the progress dialog and message boxes are
  // windows of their own and stay live.
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow()) widget->setEnabled(enable);
  }
}

std::string CMainDialog::TemporaryFolderText() { return edit_temp_folder_->text().toStdString(); }

void CMainDialog::SetTemporaryFolderText(const std::string& text) {
  edit_temp_folder_->setText(QString::fromStdString(text));
}

std::string CMainDialog::DvdLabelText() { return edit_label_->text().toStdString(); }

int CMainDialog::RecorderSelection() { return combo_recorder_->currentIndex(); }

bool CMainDialog::AskOutputFolder(std::string& folder_text) {
  COutputFolderDialog dialog(folder_text);
  return RunFolderDialog(dialog) == QDialog::Accepted;
}

bool CMainDialog::AskMovieFolderToBurn(const std::string& folder_text,
                                       std::string& burn_source_folder) {
  CBurnFolderDialog dialog(folder_text, burn_source_folder);
  return RunFolderDialog(dialog) == QDialog::Accepted;
}

std::optional<std::string> CMainDialog::BrowseForFolder(const std::string& title,
                                                        const std::string&) {
  const std::optional<QString> picked = PickFolder(this, QString::fromStdString(title));
  if (!picked || picked->isEmpty()) return std::nullopt;
  return picked->toStdString();
}

void CMainDialog::SourcesChanged(const jobs::SourceList& sources,
                                 const jobs::SourceListChange& change) {
  using Kind = jobs::SourceListChange::Kind;
  switch (change.kind) {
    case Kind::kInserted: {
      auto* item = new QTreeWidgetItem();
      item->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
      list_->insertTopLevelItem(change.row, item);
      ShowSourceRow(sources, change.row);
      break;
    }
    case Kind::kRemoved:
      // Qt would select a neighbour of a removed current row; the list must not.
      list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
      delete list_->takeTopLevelItem(change.row);
      for (int r = change.row; r < sources.size(); ++r) {
        if (QTreeWidgetItem* item = list_->topLevelItem(r)) {
          item->setText(0, QString::fromStdString(jobs::RowNumberText(r)));
        }
      }
      break;
    case Kind::kSwapped:
      ShowSourceRow(sources, change.row);
      ShowSourceRow(sources, change.other);
      break;
    case Kind::kUpdated:
      ShowSourceRow(sources, change.row);
      break;
  }
}

void CMainDialog::ShowSourceRow(const jobs::SourceList& sources, int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (item == nullptr || row >= sources.size()) return;
  const jobs::SourceRowTexts texts = jobs::RowTexts(sources, row);
  item->setText(0, QString::fromStdString(texts.number));
  item->setText(1, QString::fromStdString(texts.path));
  item->setText(2, QString::fromStdString(texts.duration));
  MarkPathCell(item);
  ShowRowTracks(item);
}

int CMainDialog::RowCount() { return list_->topLevelItemCount(); }

std::string CMainDialog::RowText(int row, int column) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  return item != nullptr ? item->text(column).toStdString() : std::string();
}

int CMainDialog::SelectedRow() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return -1;
  return list_->indexOfTopLevelItem(selected.first());
}

void CMainDialog::SelectRow(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (item == nullptr) return;
  item->setSelected(true);
  list_->scrollToItem(item);
  list_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

void CMainDialog::DeselectRow(int row) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) item->setSelected(false);
}

void CMainDialog::FocusList() { list_->setFocus(Qt::OtherFocusReason); }

void CMainDialog::SetMeter(const std::string& text, int position) {
  use_space_->setText(JobText(text));
  meter_->setValue(std::min(std::max(position, meter_->minimum()), meter_->maximum()));
  ShowMeterNote();
}

void CMainDialog::ShowJobOutcome(jobs::JobResult result) {
  // A stop the user asked for ends with a word, so the window never just goes quiet;
  // a stop forced by the end of the program shows nothing.
  if (result == jobs::JobResult::kStopped && jobs_->state().stop_forced == 0) {
    prompts_.ShowMessage("Stopped", jobs::kAppName, jobs::MessageIcon::kInformation);
  }
}

namespace {

// Swallows the input meant for one window and its controls (not for other
// windows: the progress dialog, boxes and dialogs stay live).
class WindowInputGuard : public QObject {
 public:
  explicit WindowInputGuard(QWidget* window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        break;
      default:
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->window() == window_;
  }

 private:
  QWidget* window_;
};

}  // namespace

bool CMainDialog::job_running() const { return job_thread_ != nullptr && job_thread_->running(); }

void CMainDialog::StartJob(std::function<jobs::JobResult()> job) {
  if (job_running()) return;
  // Nothing of the list or the settings may change under the job, and the track
  // listing shares the encoder library's state with an encoding.
  track_queue_->SetPaused(true);
  job_input_guard_ = std::make_unique<WindowInputGuard>(this);
  qApp->installEventFilter(job_input_guard_.get());
  job_thread_->Start(std::move(job), [this](jobs::JobResult result) {
    job_input_guard_.reset();
    track_queue_->SetPaused(!main_enabled_);
    ShowJobOutcome(result);
  });
}

void CMainDialog::OnBurnOptions() {
  const int recorder = RecorderSelection();
  const std::vector<int> speeds = image_burner_ != nullptr && recorder >= 0
                                      ? image_burner_->WriteSpeeds(recorder)
                                      : std::vector<int>{};
  BurnOptionsDialog dialog(settings_.burn, speeds, this);
  if (dialog.exec() != QDialog::Accepted) return;
  settings_.burn = dialog.Options();
  jobs::SaveBurnOptions(MenuSettingPath(), settings_.burn);
  if (jobs_) jobs_->ShowSpaceUsed();
}

void CMainDialog::OfferDualLayerDisc() {
  const double seconds = jobs_ ? jobs_->DiscTotal() : 0;
  const burning::DiscSize& disc = settings_.burn.disc;
  if (disc.DualLayer() || seconds <= kSingleLayerSeconds || seconds > kDualLayerSeconds) return;
  const std::string question =
      "The list plays " + std::to_string(static_cast<long long>(seconds / 60)) +
      " min, more than a single-layer disc holds at full quality. Make the movie for a DVD-9 "
      "(8.5 GB) dual-layer disc?\n(No keeps the " +
      burning::DiscSizeLabel(disc) + " disc at a lower video rate.)";
  if (!prompts_.AskYesNo(question, jobs::kAppName, jobs::MessageIcon::kQuestion)) return;
  settings_.burn.disc = burning::Dvd9Disc();
  jobs::SaveBurnOptions(MenuSettingPath(), settings_.burn);
  if (jobs_) jobs_->ShowSpaceUsed();
}

void CMainDialog::ShowMeterNote() {
  const MeterNote note = DiscMeterNote(jobs_ ? jobs_->DiscTotal() : 0, settings_.burn.disc);
  meter_->setFormat(note.text);
  meter_->setToolTip(note.text);
  QPalette palette = this->palette();
  // Amber for a dual-layer disc, red for more than any disc holds.
  if (note.level == MeterLevel::kDualLayer) {
    palette.setColor(QPalette::Highlight, QColor(230, 140, 0));
  } else if (note.level == MeterLevel::kTooLong) {
    palette.setColor(QPalette::Highlight, QColor(200, 30, 30));
  }
  meter_->setPalette(palette);
  meter_->setProperty("level", static_cast<int>(note.level));
}

QStringList ImportFilesFilters() {
  QStringList patterns;
  for (const std::string& ext : jobs::VideoFileExtensions()) {
    patterns << QString::fromStdString(jobs::CaseFreePattern(ext));
  }
  return {CMainDialog::tr("Video files (%1)").arg(patterns.join(' ')),
          CMainDialog::tr("All files (*)")};
}

std::vector<std::string> CMainDialog::AskFilesToAdd() {
  if (options_.open_files) return options_.open_files(this);
  QFileDialog dialog(nullptr, tr("Import divx files"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The patterns match the extensions without regard to case.
  dialog.setNameFilters(ImportFilesFilters());
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  std::vector<std::string> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  for (const QString& f : dialog.selectedFiles()) paths.push_back(f.toStdString());
  return paths;
}

}  // namespace vobrisk::ui
