// SPDX-License-Identifier: GPL-3.0-or-later
// The builder's title-set menus, the video manager's title menu and titles with
// several post-commands.
#include <cstdlib>
#include <cstring>

#include "authoring/dvd_description_builder.h"
#include "authoring/menu_model.h"
#include "authoring/model.h"
#include "authoring/vm_commands.h"

namespace au = vobrisk::authoring;

namespace {

au::pgc* NewChainWithPre(const unsigned char (*pre)[8], int pre_count) {
  au::pgc* p = au::create_pgc();
  for (int i = 0; i < pre_count; ++i) au::append_pre_command(p, pre[i]);
  return p;
}

}  // namespace

int CDvdDescriptionBuilder::AddTitleProgramChainWithCommands(const unsigned char (*commands)[8],
                                                             int count,
                                                             const unsigned char (*pre)[8],
                                                             int pre_count) {
  if (title_set_count_ == 0 || count < 1 || count > 128 || commands == nullptr || pre_count < 0 ||
      pre_count > 128 || (pre_count > 0 && pre == nullptr)) {
    return -1;
  }
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.titles == nullptr) slot.titles = au::create_pgc_table(au::kDomainVts);
  au::pgc* p = NewChainWithPre(pre, pre_count);
  for (int i = 0; i < count; ++i) au::append_post_command(p, commands[i]);
  au::add_pgc(slot.titles, p);
  return 0;
}

int CDvdDescriptionBuilder::AddMenuPage(const char* file, const MenuButton* buttons, int count,
                                        bool root, const unsigned char (*pre)[8], int pre_count,
                                        const int palette[16], unsigned select_colours,
                                        unsigned action_colours, int go_up, bool loop) {
  if (title_set_count_ == 0 || file == nullptr || buttons == nullptr || count < 1 ||
      count > au::kMaxButtons || pre_count < 0 || pre_count > 128 || palette == nullptr ||
      go_up < 0 || go_up > 32767) {
    return -1;
  }
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.menu_table == nullptr) slot.menu_table = au::create_pgc_table(au::kDomainVtsm);
  au::pgc* p = NewChainWithPre(pre, pre_count);
  if (root) p->entry_mask = 1 << 3;
  p->go_up = go_up;
  au::menu_highlight h{};
  h.button_count = count;
  for (int i = 0; i < count; ++i) {
    const MenuButton& b = buttons[i];
    au::menu_button& m = h.buttons[i];
    m = au::menu_button{b.x0, b.y0, b.x1, b.y1, b.up, b.down, b.left, b.right, {}};
    std::memcpy(m.command, b.command, 8);
  }
  h.select_colours = select_colours;
  h.action_colours = action_colours;
  au::set_menu_highlight(p, h);
  p->colour_map = static_cast<int*>(std::malloc(16 * sizeof(int)));
  std::memcpy(p->colour_map, palette, 16 * sizeof(int));
  au::pgc_source* source = au::create_pgc_source();
  au::set_source_file_name(source, file);
  // One cell, shown until the viewer chooses; a looping page starts its program
  // again from its cell's own command, so neither the entry commands nor the
  // button choice run again.
  au::add_cell_range(source, 0, -1, au::kChapterProgram, loop ? 0 : 255);
  if (loop) {
    const au::vm::Command top = au::vm::LinkTopProgram();
    std::memcpy(p->cell_commands[0], top.data(), 8);
    p->cell_count_commands = 1;
    source->ranges[source->range_count - 1].command = 1;
  }
  au::add_source(p, source);
  au::add_pgc(slot.menu_table, p);
  return 0;
}

int CDvdDescriptionBuilder::AddMenuCommandChain(const unsigned char (*pre)[8], int pre_count) {
  if (title_set_count_ == 0 || pre == nullptr || pre_count < 1 || pre_count > 128) return -1;
  TitleSetSlot& slot = slots_[title_set_count_ - 1];
  if (slot.menu_table == nullptr) slot.menu_table = au::create_pgc_table(au::kDomainVtsm);
  au::add_pgc(slot.menu_table, NewChainWithPre(pre, pre_count));
  return 0;
}

int CDvdDescriptionBuilder::AddManagerTitleMenu(const unsigned char (*pre)[8], int pre_count) {
  if (vmg_menus_ != nullptr || pre == nullptr || pre_count < 1 || pre_count > 128) return -1;
  au::pgc_table* table = au::create_pgc_table(au::kDomainVmgm);
  au::pgc* p = NewChainWithPre(pre, pre_count);
  p->entry_mask = 1 << 2;  // the title menu
  au::add_pgc(table, p);
  vmg_menus_ = au::create_menu_set();
  au::add_menu_language(vmg_menus_, "en", table);
  return 0;
}
