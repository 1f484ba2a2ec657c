// COM for the calling thread, for as long as one call of the layer takes; a thread that has
// it already (in either model) keeps its own.
#pragma once

#include "win32.h"
// After the system's header, which it needs for its types.
#include <objbase.h>

namespace platform::windows_host {

class ComForThisCall {
 public:
  ComForThisCall() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComForThisCall() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComForThisCall(const ComForThisCall&) = delete;
  ComForThisCall& operator=(const ComForThisCall&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// One reference to a COM object, released when it goes.
template <typename Interface>
class ComReference {
 public:
  ComReference() = default;
  ~ComReference() {
    if (object_ != nullptr) object_->Release();
  }
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;

  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Where a call puts the new reference (as void**, the way QueryInterface takes it).
  void** out() { return reinterpret_cast<void**>(&object_); }
  Interface** typed() { return &object_; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace platform::windows_host
