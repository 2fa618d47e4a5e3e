// SPDX-License-Identifier: GPL-3.0-or-later
// DVD virtual machine instructions (8 bytes each, in file order) that the menus and
// titles of a disc with a menu use.
#pragma once

#include <array>
#include <cstdint>

namespace vobrisk::authoring::vm {

using Command = std::array<uint8_t, 8>;

// The general register that is non-zero while "Play all" plays the titles.
constexpr int kPlayAllRegister = 1;
// The title just played (1-99), set as a title starts and cleared by the menu
// page that opens after it; 0 otherwise.
constexpr int kLastTitleRegister = 2;
// A register the menus' commands use for a moment.
constexpr int kScratchRegister = 3;
// Non-zero once a menu page was shown while "Play all" ran: a title then
// started from a menu ends "Play all", a title the Resume key returns to goes on.
constexpr int kMenuShownRegister = 5;
// The menu program chain a page reached from another title set (through the
// video manager) turns to; the page that opens clears it. 0 otherwise.
constexpr int kTargetRegister = 4;

Command JumpTitle(int title);                 // JumpVTS_TT title (1-99)
Command JumpChapter(int title, int chapter);  // JumpVTS_PTT title, chapter (1-999)
Command LinkProgramChain(int number);         // LinkPGCN number (1-32767)
Command SetRegister(int reg, int value);      // GPRM reg = value (0-15, 0-65535)
// if (GPRM if_reg != 0) GPRM reg = value
Command SetRegisterIf(int reg, int value, int if_reg);
Command JumpTitleIfRegister(int title, int reg);  // if (GPRM reg != 0) JumpVTS_TT title
Command CallRootMenu();                           // CallSS VTSM root menu, resume cell 0
Command SetButton(int button);                    // SetHL_BTNN button (1-36)
// if (GPRM a == GPRM b) SetHL_BTNN button
Command SetButtonIfEqual(int button, int reg_a, int reg_b);
// if (GPRM reg >= value) LinkPGCN number
Command LinkProgramChainIfAtLeast(int number, int reg, int value);
// JumpSS VTSM: the root menu of title set 1 (its title 1). Only the video
// manager's domains (first play, VMGM) may run it.
Command JumpFirstRootMenu();
// LinkTopPG: the current program again from its first cell, the button kept.
Command LinkTopProgram();
// JumpSS VTSM: the root menu of title set `title_set` (1-99), as above.
Command JumpRootMenu(int title_set);
// JumpTT: title `title` (1-99) of the disc, in any title set. Only the video
// manager's domains may run it.
Command JumpDiscTitle(int title);
// JumpSS VMGM PGC `number` (1-32767): from a menu (VTSM or VMGM).
Command JumpManagerChain(int number);
// CallSS VMGM PGC `number` (1-32767), resume cell 0: from a title. With
// `if_reg` >= 0 only when GPRM if_reg is non-zero.
Command CallManagerChain(int number, int if_reg = -1);
// if (GPRM reg == value) LinkPGCN number
Command LinkProgramChainIfEqual(int number, int reg, int value);
// SetSTN: audio stream `stream` (0-7) plays from now on (SPRM 1); the others kept.
Command SetAudioStream(int stream);
// SetSTN: subpicture stream `stream` (0-31) is the one chosen (SPRM 2), shown
// or hidden (forced pictures only); the others kept.
Command SetSubpictureStream(int stream, bool shown);

}  // namespace vobrisk::authoring::vm
