// ReadGrid: what an MSAA client reads of a grid window, as a screen reader
// would: AccessibleObjectFromWindow(grid, OBJID_CLIENT), then the table's role
// and name, its child count, and each child's role and name by child id
// (1 + cols * row + column). Works from the grid's own process and from any
// other (the object is marshalled); the calling thread needs COM (ComScope),
// except the grid's own thread, where the grid initialises it.
// Example: a filled 2 x 7 grid gives role ROLE_SYSTEM_TABLE, 14 children, and
// ReadGridCells(grid)[1 + 2 * 2 + 1 - 1] == L"335.2" for Cell(1, 2) == L"335.2".
#pragma once

#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

namespace win32::testing {

struct GridReading {
  HRESULT error = S_OK;  // the first call that failed, S_OK when every one answered
  long role = 0;         // the table's
  std::wstring name;     // the table's
  long child_count = 0;
  std::vector<long> roles;          // child id i + 1 at [i]
  std::vector<std::wstring> names;  // the same
  bool ok() const { return SUCCEEDED(error); }
};

// COM on the calling thread for the scope's life (a single-threaded apartment).
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

namespace msaa_detail {

inline VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

inline long RoleOf(IAccessible* object, long id, HRESULT* error) {
  VARIANT role;
  VariantInit(&role);
  const HRESULT result = object->get_accRole(Child(id), &role);
  long value = 0;
  if (result == S_OK && role.vt == VT_I4) {
    value = role.lVal;
  } else if (SUCCEEDED(*error)) {
    *error = FAILED(result) ? result : E_UNEXPECTED;
  }
  VariantClear(&role);
  return value;
}

inline std::wstring NameOf(IAccessible* object, long id, HRESULT* error) {
  BSTR name = nullptr;
  const HRESULT result = object->get_accName(Child(id), &name);
  std::wstring value;
  if (result == S_OK && name) {
    value.assign(name, SysStringLen(name));
  } else if (SUCCEEDED(*error)) {
    *error = FAILED(result) ? result : E_UNEXPECTED;  // no name at all is a fault too
  }
  SysFreeString(name);
  return value;
}

}  // namespace msaa_detail

inline GridReading ReadGrid(HWND grid) {
  GridReading reading;
  IAccessible* object = nullptr;
  reading.error =
      AccessibleObjectFromWindow(grid, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  if (FAILED(reading.error) || !object) {
    if (SUCCEEDED(reading.error)) reading.error = E_NOINTERFACE;
    return reading;
  }
  reading.role = msaa_detail::RoleOf(object, CHILDID_SELF, &reading.error);
  reading.name = msaa_detail::NameOf(object, CHILDID_SELF, &reading.error);
  long count = 0;
  const HRESULT counted = object->get_accChildCount(&count);
  if (FAILED(counted) && SUCCEEDED(reading.error)) reading.error = counted;
  reading.child_count = SUCCEEDED(counted) ? count : 0;
  constexpr long kMostRead = 1 << 20;  // a broken server's count reads no further
  for (long id = 1; id <= reading.child_count && id <= kMostRead; ++id) {
    reading.roles.push_back(msaa_detail::RoleOf(object, id, &reading.error));
    reading.names.push_back(msaa_detail::NameOf(object, id, &reading.error));
  }
  object->Release();
  return reading;
}

// The cells' names in child id order; empty when the grid could not be read.
inline std::vector<std::wstring> ReadGridCells(HWND grid) {
  GridReading reading = ReadGrid(grid);
  return reading.ok() ? std::move(reading.names) : std::vector<std::wstring>{};
}

}  // namespace win32::testing
