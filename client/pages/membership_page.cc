// The drawer's membership page, filled from the sign-in reply once the drawer exists: the
// account, its member level with its icon, the expiry date and whether it has passed; and
// the login service disclaimer, which waits on its own page.
#include <string>

#include "common/text.h"
#include "pages/drawer_dialog.h"
#include "pages/settings_page.h"
#include "pages/window_refs.h"

namespace pages::settings {

namespace {

constexpr int kSuperMemberLevel = 100;

// The sign-in reply's fields.
constexpr std::size_t kExpiryField = 1;
constexpr std::size_t kLevelField = 3;
constexpr std::size_t kServiceDateField = 5;

constexpr const char* kDisclaimer =
    "      在使用登录加速服务前，请您务必仔细阅读并透彻理解{n}{y 20}"
    "本申明。您可以选择不使用登录加速服务，但如果您使用登{n}{y 20}"
    "录加速服务，您的使用行为将被视为对本申明全部内容的认{n}{y 20}"
    "可：{n}{y 36}"
    "1、该服务不在Kestro的付费服务范畴内，Kestro不保证该功能的{n}{y 20}"
    "长期有效性；{n}{y 20}"
    "2、开启此服务后，即表示您自愿放弃七天无理由退款权利；{n}{y 20}"
    "3、开启此服务后，会使用加速器的节点网络登录游戏或游戏{n}{y 20}"
    "平台，游戏官方服务器将会记录您的账号使用Kestro的节点IP登{n}{y 20}"
    "录，因此带来的任何问题（包括但不仅限于封号、账号数据{n}{y 20}"
    "损坏）Kestro不承担任何责任；{n}{y 20}";

void SetText(CDrawerDialog& drawer, const char* name, const std::string& text) {
  if (ui::Control* control = drawer.Control(name)) control->SetText(text);
}

void SetVisible(CDrawerDialog& drawer, const char* name, bool visible) {
  if (ui::Control* control = drawer.Control(name)) control->SetVisible(visible);
}

}  // namespace

void ShowMembership(CDrawerDialog& drawer) {
  const core::SignInRecord record = core::SignedIn();
  const auto field = [&record](std::size_t index) {
    return index < record.replyFields.size() ? record.replyFields[index] : std::string();
  };
  const bool superMember = common::ReadNumber(field(kLevelField)) == kSuperMemberLevel;
  // Both dates are "YYYY-MM-DD" texts: they compare byte by byte.
  const bool current = field(kExpiryField) >= field(kServiceDateField);

  ui::TreeLock lock(ui::TreeMutex());
  SetVisible(drawer, "复制提示", false);
  SetText(drawer, "用户名", drawer.Account());
  SetText(drawer, "会员有效期", record.expiryLabel);
  SetText(drawer, "等级", superMember ? "超级会员" : "高级会员");
  if (ui::Control* icon = drawer.Control("会员图标")) {
    icon->SetBkImage(superMember ? "file='TaskSkin\\SVIP.png'" : "file='TaskSkin\\SVIP_expire.png'");
  }
  SetText(drawer, "Openmember", current ? "续费会员" : "开通会员");
  SetVisible(drawer, "会员描述", !current);
  SetText(drawer, "申明内容", kDisclaimer);
}

}  // namespace pages::settings
