/*
 * Starts a program or page from the desktop shell's process by calling the shell's own automation
 * object. OpenFromDesktopShell enters COM, has DesktopShellDispatch walk from the desktop window
 * to that object, then passes it the strings as BSTRs held by Text. A failure at any step gives
 * false, and the scoped holders release whatever was obtained so far.
 */
#include "browser_user.h"

#include <string>

#include "com_call.h"
#include "platform/ansi.h"
#include "win32.h"
// After the system's header, which they need for their types.
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace platform::windows_host {
namespace {

// A BSTR of ANSI text, freed when it goes.
class Text {
 public:
  explicit Text(std::string_view ansi) {
    const std::u16string wide = ansi::ToUtf16(ansi);
    // Empty output from non-empty input means the conversion failed, and text_ stays null for the
    // caller to notice. Empty input is valid and gets a real BSTR of length zero.
    if (!wide.empty() || ansi.empty()) {
      text_ = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
    }
  }
  // SysFreeString accepts null, so a failed conversion needs no check here.
  ~Text() { ::SysFreeString(text_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

// The VARIANT only borrows the string: `text` must outlive it, and calling VariantClear on it
// would free the BSTR a second time.
VARIANT TextVariant(const Text& text) {
  VARIANT value;
  ::VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text.get();
  return value;
}

// The shell's application object behind the desktop's folder view: desktop window, its
// browser, the active view, the view's dispatch, and that view's application.
bool DesktopShellDispatch(ComReference<IShellDispatch2>& shell) {
  ComReference<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.out()))) {
    return false;
  }
  VARIANT desktop;
  ::VariantInit(&desktop);
  desktop.vt = VT_I4;
  desktop.lVal = CSIDL_DESKTOP;
  VARIANT none;
  ::VariantInit(&none);
  long window = 0;
  ComReference<IDispatch> desktopWindow;
  // Compared with S_OK, not tested with SUCCEEDED, because S_FALSE is a success code too and does
  // not mean a window was found.
  if (windows->FindWindowSW(&desktop, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktopWindow.typed()) != S_OK ||
      !desktopWindow) {
    return false;
  }
  ComReference<IServiceProvider> services;
  ComReference<IShellBrowser> browser;
  ComReference<IShellView> view;
  ComReference<IDispatch> viewDispatch;
  ComReference<IShellFolderViewDual> folderView;
  ComReference<IDispatch> application;
  // Each step uses the pointer the one before it filled, so the && chain must keep this order and
  // stop at the first failure. The intermediate references go on return; `shell` holds its own.
  return SUCCEEDED(desktopWindow->QueryInterface(IID_IServiceProvider, services.out())) &&
         SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.out())) &&
         SUCCEEDED(browser->QueryActiveShellView(view.typed())) &&
         SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, viewDispatch.out())) &&
         SUCCEEDED(viewDispatch->QueryInterface(IID_IShellFolderViewDual, folderView.out())) &&
         SUCCEEDED(folderView->get_Application(application.typed())) && application &&
         SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.out()));
}

}  // namespace

bool OpenFromDesktopShell(std::string_view target, std::string_view parameters) {
  // Declared before every COM reference so that it is destroyed last: the references must be
  // released before CoUninitialize runs.
  ComForThisCall com;
  if (!com.usable()) return false;
  ComReference<IShellDispatch2> shell;
  if (!DesktopShellDispatch(shell)) return false;
  const Text file(target);
  const Text arguments(parameters);
  const Text folder("");
  const Text verb("open");
  // Null here means a failed conversion or allocation; an empty parameter string is not null and
  // passes.
  if (file.get() == nullptr || arguments.get() == nullptr || folder.get() == nullptr || verb.get() == nullptr) {
    return false;
  }
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(
      shell->ShellExecute(file.get(), TextVariant(arguments), TextVariant(folder), TextVariant(verb), show));
}

}  // namespace platform::windows_host
