// The client's plain skinned dialog: the window class every box of the main window family
// shares ("UISkinPickerDialog", double clicks on), built from one skin file of "Skin", with
// the owner it was constructed with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/window.h"

namespace pages {

// The style and extended style every window of the main panel's family is created with.
inline constexpr std::uint32_t kDialogStyle = ui::style::kPopup | ui::style::kClipSiblings |
                                              ui::style::kClipChildren | ui::style::kCaption |
                                              ui::style::kSysMenu;
inline constexpr std::uint32_t kDialogExStyle = ui::exstyle::kWindowEdge;

class SkinnedDialog : public ui::Window {
 public:
  SkinnedDialog(std::string skinFile, ui::Window* owner);

  std::string WindowClassName() const override;
  std::uint32_t ClassStyle() const override;
  std::string SkinFile() const override;

  // The object this dialog was constructed with as its owner; may be null.
  ui::Window* OwnerObject() const { return ownerObject_; }

  // The named control of the skin, null when the skin has none (or it is of another type).
  template <class T = ui::Control>
  T* Control(std::string_view name) const {
    return Find<T>(name);
  }

 private:
  const std::string skinFile_;
  ui::Window* const ownerObject_;
};

}  // namespace pages
