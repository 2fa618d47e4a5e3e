// DVD virtual machine instructions (8 bytes each, in file order) that the menus and
// titles of a disc with a menu use.
#pragma once

#include <array>
#include <cstdint>

namespace vobrisk::authoring::vm {

using Command = std::array<uint8_t, 8>;

// The general register that is non-zero while "Play all" plays the titles.
constexpr int kPlayAllRegister = 1;

Command JumpTitle(int title);                     // JumpVTS_TT title (1-99)
Command JumpChapter(int title, int chapter);      // JumpVTS_PTT title, chapter (1-999)
Command LinkProgramChain(int number);             // LinkPGCN number (1-32767)
Command SetRegister(int reg, int value);          // GPRM reg = value (0-15, 0-65535)
Command JumpTitleIfRegister(int title, int reg);  // if (GPRM reg != 0) JumpVTS_TT title
Command CallRootMenu();                           // CallSS VTSM root menu, resume cell 0
// JumpSS VTSM: the root menu of title set 1 (its title 1). Only the video
// manager's domains (first play, VMGM) may run it.
Command JumpFirstRootMenu();

}  // namespace vobrisk::authoring::vm
