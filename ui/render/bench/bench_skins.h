// The windows the paint benchmarks draw: the main panel (about a hundred controls) and the
// drawer's node page (a hundred-row list with its scroll bar), with CJK text and images from
// a folder of their own, at the client's window size.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/render.h"

namespace paint_bench {

namespace stdfs = std::filesystem;

constexpr ui::Size kPanel{382, 480};

// Skins are UTF-8 files; u8 literals keep their text UTF-8 whatever the execution charset.
inline std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

// The panel's skin: a title bar, ten rows of label, option, button and label, a node list
// with a header and twenty rows, and a footer with a progress bar and rich text.
inline std::string PanelSkin() {
  std::string xml = Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="382,480" caption="0,0,0,40">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="14" bold="true"/>
  <Default name="Button" value="textcolor=&quot;#FF333333&quot; font=&quot;0&quot;"/>
  <VerticalLayout bkcolor="#FFF4F6FA" bordersize="1" bordercolor="#FF3A7BD5" inset="1,1,1,1">
    <HorizontalLayout height="40" bkimage="file='Skin\Title.png' corner='6,6,6,6'">
      <Label text="Kestro联机加速器 3.0.1" font="1" textcolor="#FFFFFFFF" textpadding="12,0,0,0"/>
      <Button name="min" width="30" normalimage="skin\btn.png" hotimage="file='skin\btn.png' fade='200'"/>
      <Button name="close" width="30" normalimage="file='SKIN\BTN.PNG' source='0,0,16,16'"/>
    </HorizontalLayout>)");
  for (int row = 0; row < 10; ++row) {
    xml += Utf8(u8R"(
    <HorizontalLayout height="24" childpadding="4" inset="8,1,8,1">
      <Label width="90" text="华东电信节点" textcolor="#FF333333"/>
      <Option width="70" text="自动" group="mode" selectedimage="file='skin\btn.png' corner='4,4,4,4'"
              normalimage="file='skin\btn.png' corner='4,4,4,4' fade='128'"/>
      <Button width="80" text="开始加速" normalimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Label text="延迟 32ms 丢包 0% 这一行很长需要省略号" endellipsis="true" textcolor="#FF888888"/>
    </HorizontalLayout>)");
  }
  xml += Utf8(u8R"(
    <List name="nodes" height="160" header="false" itemtextcolor="#FF333333" itemselectedbkcolor="#FFDDE8F8"
          itemlinecolor="#FFE0E0E0">
      <ListHeader height="24">
        <ListHeaderItem text="节点" width="200"/>
        <ListHeaderItem text="延迟" width="100"/>
      </ListHeader>)");
  for (int row = 0; row < 20; ++row) {
    xml += Utf8(u8R"(
      <ListLabelElement text="电信 广州 )") + std::to_string(row) + Utf8(u8R"( 号" height="22"/>)");
  }
  xml += Utf8(u8R"(
    </List>
    <HorizontalLayout height="36" inset="8,6,8,6" childpadding="6">
      <Progress width="160" min="0" max="100" value="42" foreimage="file='skin\btn.png' corner='4,4,4,4'"
                bkcolor="#FFE0E0E0"/>
      <Text text="{y 16}已加速 {b}12{/b} 分钟{n}节点 广州" showhtml="true" textcolor="#FF555555"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
  return xml;
}

// The drawer's node page: a title with its close button, a row of categories, a node list of
// a hundred rows (name, delay, loss and a choose button each) with its scroll bar, and the
// list's refresh animation beside the title.
inline std::string DrawerSkin() {
  std::string xml = Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="382,480">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="14" bold="true"/>
  <VerticalLayout bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFD9DEE7" inset="22,0,20,0">
    <HorizontalLayout height="40">
      <Label text="选择节点" font="1" textcolor="#FF1F2937"/>
      <Animation name="refresh" width="24" height="24" padding="0,8,8,0" animimage="file='skin\refresh.png'"
                 framecount="8" framesize="24,24" interval="80"/>
      <Button name="close" width="32" normalimage="file='skin\btn.png' source='0,0,16,16' dest='8,8,24,24'"/>
    </HorizontalLayout>
    <HorizontalLayout height="28" childpadding="4">
      <Option text="全部" group="area" selected="true" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="电信" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="联通" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="移动" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
    </HorizontalLayout>
    <List name="nodes" vscrollbar="true" itemtextcolor="#FF333333" itemhotbkcolor="#FFEFF4FF"
          itemselectedbkcolor="#FFDDE8F8" itemlinecolor="#FFE0E0E0"
          vscrollbarstyle="width='8' thumbcolor='#FF9CA3AF' bkcolor='#FFF3F4F6'">
      <ListHeader height="24">
        <ListHeaderItem text="节点" width="150"/>
        <ListHeaderItem text="延迟" width="60"/>
        <ListHeaderItem text="丢包" width="50"/>
        <ListHeaderItem text="" width="72"/>
      </ListHeader>)");
  for (int row = 0; row < 100; ++row) {
    const std::string n = std::to_string(row);
    xml += Utf8(u8R"(
      <ListContainerElement height="30">
        <Label text="华东电信 上海 )") + n + Utf8(u8R"( 号节点" endellipsis="true"/>
        <Label text=")") + std::to_string(20 + row % 50) + Utf8(u8R"(ms" textcolor="#FF16A34A"/>
        <Label text=")") + std::to_string(row % 3) + Utf8(u8R"(%"/>
        <Button text="选择" normalimage="file='skin\btn.png' corner='4,4,4,4' dest='8,4,64,26'" textcolor="#FFFFFFFF"/>
      </ListContainerElement>)");
  }
  xml += Utf8(u8R"(
    </List>
    <HorizontalLayout height="48" inset="0,8,0,8">
      <Button text="智能选择最佳节点" normalimage="file='skin\btn.png' corner='4,4,4,4'" textcolor="#FFFFFFFF"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
  return xml;
}

// A window without a window: the renderer's fonts and text metrics, images from a folder.
class PanelHost : public ui::ControlHost {
 public:
  PanelHost(std::vector<ui::FontSpec> fonts, std::string folder) : fonts_(std::move(fonts)), folder_(std::move(folder)) {}
  void Invalidate(const ui::Rect&) override {}
  void NeedLayout() override {}
  void PostNotification(ui::Notification) override {}
  ui::FontSpec Font(int index) const override {
    return index >= 0 && static_cast<std::size_t>(index) < fonts_.size() ? fonts_[static_cast<std::size_t>(index)]
                                                                          : fonts_.at(0);
  }
  std::string SkinFolder() const override { return folder_; }
  void SetFocus(ui::Control*) override {}
  ui::Control* Focus() const override { return nullptr; }
  void Forget(ui::Control&) override {}
  void SetOverlay(ui::Control*) override {}
  ui::Control* Overlay() const override { return nullptr; }
  ui::Size MeasureText(std::string_view text, const ui::FontSpec& font) const override {
    return ui::MeasureText(text, font);
  }

 private:
  std::vector<ui::FontSpec> fonts_;
  std::string folder_;
};

// The images the skin names, written once into a folder removed at exit.
class ImageFolder {
 public:
  ImageFolder() : path_(stdfs::temp_directory_path() / ("kestro-paint-bench-" + std::to_string(std::random_device()()))) {
    stdfs::create_directories(path_ / "skin");
    Write("skin/title.png", {64, 40}, 0xFF3A7BD5);
    Write("skin/btn.png", {32, 32}, 0xFF5C9CE6);
    WriteStrip("skin/refresh.png", 8, {24, 24});
  }
  ~ImageFolder() {
    std::error_code ignored;
    stdfs::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  void Write(const std::string& name, ui::Size size, ui::Color colour) {
    ui::Canvas canvas(size);
    {
      auto painter = canvas.BeginFrame();
      painter->FillRect({0, 0, size.cx, size.cy}, colour);
      painter->DrawBorder({0, 0, size.cx, size.cy}, 2, 0xFF1F4F8F, {4, 4});
    }
    canvas.WritePng((path_ / name).string());
  }

  // `frames` frames of `frame` size side by side, each a darker blue than the one before.
  void WriteStrip(const std::string& name, int frames, ui::Size frame) {
    ui::Canvas canvas({frames * frame.cx, frame.cy});
    {
      auto painter = canvas.BeginFrame();
      for (int i = 0; i < frames; ++i) {
        painter->FillRect({i * frame.cx, 0, (i + 1) * frame.cx, frame.cy}, 0xFF3A7BD5 - static_cast<ui::Color>(i * 0x0A0A0A));
      }
    }
    canvas.WritePng((path_ / name).string());
  }

  stdfs::path path_;
};

inline ImageFolder& Images() {
  static ImageFolder folder;
  return folder;
}

}  // namespace paint_bench
