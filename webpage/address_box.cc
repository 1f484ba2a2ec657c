#include "webpage/address_box.h"

#include "platform/shell.h"
#include "ui/edit.h"

namespace webpage {
namespace {

// u8 keeps the skin UTF-8 whatever the execution character set.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

}  // namespace

AddressBox::AddressBox(std::string url) : url_(std::move(url)) {}

std::string AddressBox::WindowClassName() const { return "UIAddressDialog"; }

// Carried by the class, like the message box: the installer and the uninstaller have no
// skin folder for it.
std::string AddressBox::SkinText() const {
  return Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="420,170" caption="0,0,0,40" roundcorner="2,2">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="14"/>
  <VerticalLayout bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFD9DEE7">
    <HorizontalLayout height="40" bkcolor="#FF14213D" inset="20,0,20,0">
      <Label text="无法打开浏览器" font="1" textcolor="#FFFFFFFF"/>
    </HorizontalLayout>
    <Container>
      <Label float="true" pos="20,12,400,34" text="请复制下面的网址，在浏览器中打开：" textcolor="#FF1F2937"/>
      <Edit name="address" float="true" pos="20,38,400,68" readonly="true" textpadding="8,0,8,0"
            bordersize="1" bordercolor="#FFD9DEE7" textcolor="#FF1F2937"/>
      <Button name="ok" float="true" pos="310,84,400,116" text="确定" font="1" textcolor="#FFFFFFFF"
              bkcolor="#FF2563EB" borderround="2,2"/>
    </Container>
  </VerticalLayout>
</Window>
)");
}

void AddressBox::InitWindow() {
  if (auto* address = Find<ui::Edit>("address")) {
    address->SetText(url_);
    address->SetFocus();
  }
}

void AddressBox::OnNotify(const ui::Notification& notification) {
  if (notification.type == "click" && notification.sender != nullptr && notification.sender->Name() == "ok") {
    Close(1);
  }
}

void AddressBox::OnFinalMessage() { delete this; }

bool OpenPage(ui::Window* owner, std::string_view url) {
  if (platform::shell::OpenUrl(url)) return true;
  auto* box = new AddressBox(std::string(url));
  const std::uint32_t style = ui::style::kPopup | ui::style::kCaption | ui::style::kSysMenu;
  if (!box->Create(owner, "Kestro", style, ui::exstyle::kWindowEdge)) {
    delete box;
    return false;
  }
  box->CenterWindow();
  box->Show();
  return false;
}

}  // namespace webpage
