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

Command JumpTitle(int title);                     // JumpVTS_TT title (1-99)
Command JumpChapter(int title, int chapter);      // JumpVTS_PTT title, chapter (1-999)
Command LinkProgramChain(int number);             // LinkPGCN number (1-32767)
Command SetRegister(int reg, int value);          // GPRM reg = value (0-15, 0-65535)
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

}  // namespace vobrisk::authoring::vm
