#include "pages/message_dialog.h"

#include "platform/fs.h"
#include "ui/label.h"
#include "ui/skin.h"

namespace core {
namespace {

constexpr const char* kProgramTitle = "Kestro联机加速器";

// u8 keeps the skin UTF-8 whatever the execution character set.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

}  // namespace

MessageDialog::MessageDialog(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message)) {}

std::string MessageDialog::WindowClassName() const { return "UISkinPickerDialog"; }

std::string MessageDialog::SkinText() const {
  return Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="380,180" caption="0,0,0,40" roundcorner="2,2">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="12" bold="true"/>
  <Font name="微软雅黑" size="14"/>
  <VerticalLayout bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFD9DEE7">
    <HorizontalLayout height="40" bkcolor="#FF14213D" inset="20,0,20,0">
      <Label name="title" font="2" textcolor="#FFFFFFFF"/>
    </HorizontalLayout>
    <Container>
      <Text name="message" float="true" pos="20,16,360,90" textcolor="#FF1F2937"/>
      <Button name="ok" float="true" pos="270,96,360,128" text="确定" font="2" textcolor="#FFFFFFFF"
              bkcolor="#FF2563EB" borderround="2,2"/>
    </Container>
  </VerticalLayout>
</Window>
)");
}

void MessageDialog::InitWindow() {
  if (auto* title = Find<ui::Label>("title")) title->SetText(title_);
  if (auto* message = Find<ui::Control>("message")) message->SetText(message_);
  if (auto* ok = Find<ui::Control>("ok")) ok->SetFocus();
}

void MessageDialog::OnNotify(const ui::Notification& notification) {
  if (notification.type == "click" && notification.sender != nullptr && notification.sender->Name() == "ok") {
    Close(1);
  }
}

void ShowMessage(ui::Window* owner, std::string_view title, std::string_view message) {
  MessageDialog dialog{std::string(title), std::string(message)};
  const std::uint32_t style = ui::style::kPopup | ui::style::kCaption | ui::style::kSysMenu;
  if (!dialog.Create(owner, title, style, ui::exstyle::kWindowEdge)) return;
  dialog.CenterWindow();
  dialog.ShowModal();
}

std::string SkinErrorMessage(std::string_view skinFile) {
  const std::string folder = platform::fs::InstallDirectory() + "Skin";
  const std::string shown = "Skin\\" + std::string(skinFile);
  if (!platform::fs::FindFileIgnoringCase(folder, skinFile)) {
    return "界面文件 " + shown + " 不存在，程序无法启动。请重新安装Kestro。";
  }
  std::string error;
  if (!ui::LoadSkin(folder, skinFile, error)) {
    return "界面文件 " + shown + " 已损坏（" + error + "），程序无法启动。请重新安装Kestro。";
  }
  return "界面文件 " + shown + " 无法使用，程序无法启动。请重新安装Kestro。";
}

void ReportSkinError(ui::Window* owner, std::string_view skinFile) {
  ShowMessage(owner, kProgramTitle, SkinErrorMessage(skinFile));
}

}  // namespace core
