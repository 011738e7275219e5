#include "win32/accessible.h"

#include <oleacc.h>

namespace tc::win32 {

namespace {

// Everything as the system's object answers it, but the control's own name and description.
class NamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to `standard`: there is no AddRef here, and the destructor
  // releases it, so the caller must not.
  NamedAccessible(IAccessible* standard, std::function<SpokenWords()> words)
      : standard_(standard), words_(std::move(words)) {}
  // A copy would release the same standard object a second time.
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // These three must answer with the wrapper. Forwarded, they would hand out the standard
    // object, and the client would go on with the system's name and description.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The window and the children come from the system's object.
    return standard_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because `delete this` ends the life of refs_ before the return.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return ULONG(left);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    return standard_->GetTypeInfoCount(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(i, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(riid, names, n, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                   UINT* arg) override {
    return standard_->Invoke(id, riid, lcid, flags, params, result, info, arg);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (self(child) && name) {
      // The callback runs at each request, so the name follows the control's present state; an
      // empty one falls through to the system's answer.
      if (const std::wstring said = words_().name; !said.empty()) return give(said, name);
    }
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (self(child) && description) {
      if (const std::wstring said = words_().description; !said.empty())
        return give(said, description);
    }
    return standard_->get_accDescription(child, description);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT hr = standard_->get_accState(child, state);
    if (SUCCEEDED(hr) && self(child) && state && state->vt == VT_I4 && words_().hidden)
      state->lVal |= STATE_SYSTEM_INVISIBLE;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG dir, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(dir, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can end only through Release and cannot be put on the stack.
  ~NamedAccessible() { standard_->Release(); }
  // A request about the control itself carries the integer CHILDID_SELF, which is 0. A VT_I4 of 3
  // means a child element, and its request goes to the standard object.
  static bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  static HRESULT give(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    // The caller owns the string and frees it with SysFreeString; a null one means that the
    // allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at one for the creator, whose reference namedAccessibleObject gives back.
  LONG refs_ = 1;
  IAccessible* standard_;
  // Clients may hold the wrapper long after WM_GETOBJECT is answered, so whatever this captures
  // has to stay valid until the last Release.
  std::function<SpokenWords()> words_;
};

}  // namespace

LRESULT namedAccessibleObject(HWND hwnd, WPARAM wp, std::function<SpokenWords()> words) {
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(hwnd, LONG(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  auto* named = new NamedAccessible(standard, std::move(words));
  const LRESULT result = LresultFromObject(IID_IAccessible, wp, named);
  // Runs on success and failure alike. If LresultFromObject failed and took no reference, the
  // count goes from 1 to 0 here, and the wrapper and the standard object are both freed.
  named->Release();  // the result holds its own reference
  // An error comes back as a negative code, which must not reach the client as if it were an
  // object.
  return result > 0 ? result : 0;
}

}  // namespace tc::win32
