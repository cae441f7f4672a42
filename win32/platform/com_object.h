// The parts every COM object of ours writes the same way: the reference count
// (one reference at birth, the creator's; deleted at the last Release) and
// QueryInterface for IUnknown, the object's interface and the interfaces it
// derives from (`Also`). AccessibleObject adds IDispatch's calls answered
// E_NOTIMPL: MSAA clients call the IAccessible methods directly.
//
// Example:
//   class Enum final : public ComObject<IEnumVARIANT> { ... };
//   IEnumVARIANT* e = new Enum;   // one reference
//   e->QueryInterface(__uuidof(IUnknown), &p);  // S_OK, two references
//   e->Release(); p->Release();   // deleted
#pragma once

#include <windows.h>
// (oleacc.h needs the types of windows.h)
#include <oleacc.h>

namespace win32 {

template <typename Interface, typename... Also>
class ComObject : public Interface {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(Interface) ||
        ((riid == __uuidof(Also)) || ...)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  LONG references_ = 1;
};

class AccessibleObject : public ComObject<IAccessible, IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }
};

}  // namespace win32
