// Test support: what the screen shows of a window, as 32-bit pixels (0x00RRGGBB,
// rows top down), to check colours and compare paints, and the BMP file of it
// for a person to look at, in the folder an environment variable names.
//   const Image image = Capture(grid.hwnd());  // the window, its frame included
//   image.At(3, 3) == GetSysColor(COLOR_BTNFACE), image.Count(RGB(70, 120, 180)) > 2000
//   SaveBmp(image, ShotsFolder(L"CALC_GRID_SHOTS") + L"\\grid_96.bmp");
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace win32::testing {

struct Image {
  int width = 0, height = 0;
  std::vector<UINT32> pixels;  // top-down 0x00RRGGBB
  COLORREF At(int x, int y) const {
    const UINT32 p = pixels.at(static_cast<size_t>(y) * width + x);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // How many pixels are of the colour.
  int Count(COLORREF colour) const {
    const UINT32 want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int n = 0;
    for (UINT32 p : pixels) n += (p & 0xFFFFFF) == want;
    return n;
  }
};

// 32 bits a pixel, top-down.
inline BITMAPINFOHEADER ImageHeader(int width, int height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}

// The pixels of a device context's rectangle (from its point `from`).
inline Image Copy(HDC source, POINT from, int width, int height) {
  Image image{width, height, {}};
  BITMAPINFO info{};
  info.bmiHeader = ImageHeader(width, height);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return image;
  const HDC memory = CreateCompatibleDC(source);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, from.x, from.y, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const UINT32*>(bits);
  image.pixels.assign(p, p + static_cast<size_t>(width) * height);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return image;
}

// The window as it draws itself, its frame or edge included (its window DC).
inline Image Capture(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const HDC dc = GetWindowDC(window);
  Image image = Copy(dc, {0, 0}, r.right - r.left, r.bottom - r.top);
  ReleaseDC(window, dc);
  return image;
}

// What the screen shows of the window and `around` pixels about it.
inline Image CaptureScreen(HWND window, int around) {
  RECT r{};
  GetWindowRect(window, &r);
  InflateRect(&r, around, around);
  const HDC screen = GetDC(nullptr);
  Image image = Copy(screen, {r.left, r.top}, r.right - r.left, r.bottom - r.top);
  ReleaseDC(nullptr, screen);
  return image;
}

inline void SaveBmp(const Image& image, const std::wstring& path) {
  const BITMAPINFOHEADER header = ImageHeader(image.width, image.height);
  const DWORD data = static_cast<DWORD>(image.pixels.size() * 4);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + data;
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  std::vector<UINT32> opaque(image.pixels);  // a viewer reads the fourth byte as alpha
  for (UINT32& p : opaque) p |= 0xFF000000u;
  out.write(reinterpret_cast<const char*>(opaque.data()), data);
}

// The folder the environment variable names (a Windows path, Z:\... for a
// host folder), "" when it is not set: a test saves its screenshots there.
inline std::wstring ShotsFolder(const wchar_t* variable) {
  wchar_t folder[MAX_PATH] = {};
  return GetEnvironmentVariableW(variable, folder, MAX_PATH) ? folder : L"";
}

}  // namespace win32::testing
