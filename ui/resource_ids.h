// SPDX-License-Identifier: GPL-3.0-or-later
// Resource, control, command and string ids of every window of the program.
// Tests find controls by these numbers (each widget carries its id as the
// "vobriskId" property and as its objectName "id<N>").
#pragma once

namespace vobrisk::ids {

// Standard dialog results and button ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Dialog templates.
inline constexpr int kDialogAbout = 100;
inline constexpr int kDialogMain = 102;
inline constexpr int kDialogProgress = 130;
inline constexpr int kDialogOutputFolder = 133;
inline constexpr int kDialogBurnFolder = 135;
inline constexpr int kDialogTip = 137;

// String table.
inline constexpr int kStringAboutMenu = 101;  // "&About Vobrisk..."
inline constexpr int kStringTipsFileMissing =
    102;  // "Tips file does not exist in the prescribed directory"
inline constexpr int kStringTipsFileTrouble = 103;  // "Trouble reading the tips file"
inline constexpr int kStringDidYouKnow = 104;       // "Did you know..."

// Icons.
inline constexpr int kIconMain = 128;       // window icon, about box
inline constexpr int kIconAdd = 145;        // button 1025
inline constexpr int kIconRemove = 146;     // button 1026
inline constexpr int kIconMoveUp = 147;     // button 1027
inline constexpr int kIconMoveDown = 148;   // button 1028
inline constexpr int kIconHelp = 150;       // button 1003
inline constexpr int kIconHdToDvd = 152;    // button 1002
inline constexpr int kIconDivxToHd = 153;   // button 1001
inline constexpr int kIconDivxToDvd = 154;  // button 1000

// Bitmaps (magenta is their transparent colour).
inline constexpr int kBitmapLightBulb = 138;  // tip of the day panel, 40 x 53
inline constexpr int kBitmapStop = 140;       // 12 x 11
inline constexpr int kBitmapPause = 141;      // 10 x 12
inline constexpr int kBitmapPlay = 142;       // 11 x 14

// Cursor.
inline constexpr int kCursorHand = 143;  // 32 x 32, hot spot (6, 1)

// Menus.
inline constexpr int kMenuHelp = 136;
inline constexpr int kMenuListContext = 144;

// Main window controls (dialog 102).
inline constexpr int kButtonDivxToDvd = 1000;
inline constexpr int kButtonDivxToHd = 1001;
inline constexpr int kButtonHdToDvd = 1002;
inline constexpr int kButtonHelp = 1003;
inline constexpr int kListSources = 1006;
inline constexpr int kStaticUseSpace = 1007;
inline constexpr int kProgressUseSpace = 1008;
inline constexpr int kPlayer = 1009;
inline constexpr int kButtonPlayPause = 1010;
inline constexpr int kButtonStop = 1011;
inline constexpr int kSliderPosition = 1012;
inline constexpr int kComboRecorder = 1017;
inline constexpr int kEditTempFolder = 1018;
inline constexpr int kButtonBrowseTemp = 1019;
inline constexpr int kEditDvdLabel = 1020;
inline constexpr int kRadioPal = 1021;
inline constexpr int kRadioNtsc = 1022;
inline constexpr int kRadio4x3 = 1023;
inline constexpr int kRadio16x9 = 1024;
inline constexpr int kButtonAdd = 1025;
inline constexpr int kButtonRemove = 1026;
inline constexpr int kButtonMoveUp = 1027;
inline constexpr int kButtonMoveDown = 1028;
inline constexpr int kCheckDeleteTmp = 1029;
inline constexpr int kStaticPlayerFrame = 1030;
inline constexpr int kCheckDvdMenu = 1060;
inline constexpr int kButtonMenuPreview = 1061;  // "Preview..." beside "DVD menu"
inline constexpr int kButtonBurnOptions = 1062;  // "Options..." beside the recorder box
inline constexpr int kCheckBurnSubtitles = 1050;
inline constexpr int kCheckFilmSpeed = 1063;  // "Film speed on PAL discs": 4 % faster
// The menu's look, above the page in the "DVD menu" preview.
inline constexpr int kComboMenuDesign = 1064;
inline constexpr int kButtonMenuBackground = 1065;  // "Picture..."
inline constexpr int kButtonMenuMusic = 1066;       // "Music..."
inline constexpr int kCheckMotionMenu = 1067;       // "Moving pictures"
inline constexpr int kCheckFastEncoding = 1068;     // "Fast encoding", under the preview slider
// Beside the look in the "DVD menu" preview.
inline constexpr int kSpinChapterEvery = 1069;  // "Chapter every", minutes
inline constexpr int kComboFirstPlay = 1070;    // "First play": the menu or the first title
inline constexpr int kEditTitleName = 1071;     // a title's name, over its row in the list

// Progress dialog (130).
inline constexpr int kStaticProgressStatus = 1032;
inline constexpr int kProgressBar = 1033;
inline constexpr int kButtonProgressCancel = 1034;

// Folder dialogs (133, 135).
inline constexpr int kButtonBrowseOutput = 1037;
inline constexpr int kEditOutputFolder = 1038;
inline constexpr int kEditBurnFolder = 1039;
inline constexpr int kButtonBrowseBurn = 1040;

// Tip of the day (137).
inline constexpr int kStaticTipText = 1042;
inline constexpr int kCheckShowTips = 1043;
inline constexpr int kButtonNextTip = 1044;
inline constexpr int kStaticTipPanel = 1045;

// About box (100).
inline constexpr int kStaticVersion = 1046;
inline constexpr int kLinkHomePage = 1047;
inline constexpr int kLinkSupport = 1049;

// Menu commands.
inline constexpr int kCmdHelpContent = 32771;
inline constexpr int kCmdAbout = 32772;
inline constexpr int kCmdHomePage = 32773;
inline constexpr int kCmdTipOfTheDay = 32774;
inline constexpr int kCmdAddFiles = 32775;
inline constexpr int kCmdRemoveFile = 32776;
inline constexpr int kCmdMoveUp = 32777;
inline constexpr int kCmdMoveDown = 32778;
inline constexpr int kCmdPlayPause = 32779;
inline constexpr int kCmdStopPlaying = 32780;
inline constexpr int kCmdTracks = 32790;          // list context menu: the "Tracks" dialog
inline constexpr int kCmdTrackLanguages = 32791;  // list context menu: "Track languages"

// System-menu command of the about entry (masked with 0xFFF0).
inline constexpr int kSysCmdAbout = 0x0010;

}  // namespace vobrisk::ids
