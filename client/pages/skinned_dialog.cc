/*
 * Gives dialogs one shared window class and the double-click style, while the skin file and owner
 * come from the constructor's caller.
 */
#include "pages/skinned_dialog.h"

#include <utility>

namespace pages {

SkinnedDialog::SkinnedDialog(std::string skinFile, ui::Window* owner)
    : skinFile_(std::move(skinFile)), ownerObject_(owner) {}

std::string SkinnedDialog::WindowClassName() const { return "UISkinPickerDialog"; }

std::uint32_t SkinnedDialog::ClassStyle() const { return ui::classstyle::kDoubleClicks; }

std::string SkinnedDialog::SkinFile() const { return skinFile_; }

}  // namespace pages
